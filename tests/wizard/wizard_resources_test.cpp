// The wizard's resources in Parlo.dll: the dialog templates with their sizes, font, controls and
// texts, and the welcome picture.
#include <gtest/gtest.h>
#include <windows.h>

// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "parlo.h"

namespace {

// Control is one control entry as TemplateReader decodes it. Class name and text hold either the
// stored string or "#0x" followed by four upper-case hex digits for an ordinal. Position and size
// are the template's dialog units.
struct Control {
    int id;
    std::string className;  // a predefined class by its atom: "#0x0080" and so on
    std::string text;
    DWORD style;
    short x, y, cx, cy;
};

// pointSize and typeface stay 0 and empty when the style lacks DS_SETFONT. controls keeps the
// template's own order.
struct Dialog {
    DWORD style;
    short cx, cy;
    std::string caption;
    int pointSize;
    std::string typeface;
    std::vector<Control> controls;
};

// Reads an extended dialog template as the resource compiler wrote it.
class TemplateReader {
  public:
    // data must point at a complete extended template. The reader only moves forward through it
    // and has no length to stop at.
    explicit TemplateReader(const BYTE* data) : at_(data) {}

    // Fields are read strictly in the extended template's order, so every skipped field still has
    // to be consumed to keep the later reads in step. The item count is read before x and y and is
    // used only after the whole header, font block included, has been passed.
    Dialog read() {
        Dialog dialog = {};
        word();   // version
        word();   // signature
        dword();  // help id
        dword();  // extended style
        dialog.style = dword();
        int count = word();
        word();  // x
        word();  // y
        dialog.cx = static_cast<short>(word());
        dialog.cy = static_cast<short>(word());
        nameOrOrdinal();  // menu
        nameOrOrdinal();  // class
        dialog.caption = text();
        // The font block exists only when DS_SETFONT is set. Without it, pointSize stays 0 and the
        // tests' checks for 8 fail.
        if (dialog.style & DS_SETFONT) {
            dialog.pointSize = word();
            word();    // weight
            // Italic and character set are one byte each, so they are skipped together.
            at_ += 2;  // italic, character set
            dialog.typeface = text();
        }
        for (int i = 0; i < count; ++i) dialog.controls.push_back(control());
        return dialog;
    }

  private:
    // Each control entry starts on a DWORD boundary, while the header and the previous entry may
    // end on any WORD boundary. That is why alignment comes before anything is read.
    Control control() {
        alignToDword();
        Control item = {};
        dword();  // help id
        dword();  // extended style
        item.style = dword();
        item.x = static_cast<short>(word());
        item.y = static_cast<short>(word());
        item.cx = static_cast<short>(word());
        item.cy = static_cast<short>(word());
        item.id = static_cast<int>(dword());
        item.className = nameOrOrdinal();
        item.text = nameOrOrdinal();
        // word() reads the creation-data byte count and moves past it, and this line then skips
        // that many bytes. A count of 0 skips nothing.
        at_ += word();  // creation data
        return item;
    }
    WORD word() {
        WORD value = *reinterpret_cast<const WORD*>(at_);
        at_ += 2;
        return value;
    }
    DWORD dword() {
        DWORD value = *reinterpret_cast<const DWORD*>(at_);
        at_ += 4;
        return value;
    }
    std::string text() {
        std::string result;
        // UTF-16 units are narrowed to char by a cast, so only ASCII texts compare as expected.
        // The terminating zero unit is consumed by the final word().
        for (WORD c = word(); c != 0; c = word()) result += static_cast<char>(c);
        return result;
    }
    // The first WORD is only peeked. A value of 0 means empty, and 0xFFFF means an ordinal WORD
    // follows. Any other value is the first character of a string, which text() then reads again
    // from the same position.
    std::string nameOrOrdinal() {
        WORD first = *reinterpret_cast<const WORD*>(at_);
        if (first == 0) {
            at_ += 2;
            return "";
        }
        if (first == 0xFFFF) {
            at_ += 2;
            char ordinal[16];
            // For example, ordinal 124 becomes "#0x007C", the text the welcome-picture check looks
            // for.
            snprintf(ordinal, sizeof ordinal, "#0x%04X", word());
            return ordinal;
        }
        return text();
    }
    // The absolute address is aligned. This matches the template's own DWORD alignment only if the
    // template itself starts on a four-byte boundary.
    void alignToDword() {
        while (reinterpret_cast<UINT_PTR>(at_) % 4 != 0) ++at_;
    }

    const BYTE* at_;
};

// Looks the resource up in the already loaded Parlo.dll and returns nullptr when it is not found.
// The pointer stays valid while the module stays loaded.
const void* resource(int id, LPCSTR type) {
    HMODULE library = GetModuleHandleA("Parlo.dll");
    HRSRC found = FindResourceA(library, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return nullptr;
    return LockResource(LoadResource(library, found));
}

// A missing template records a failure and returns an empty Dialog. Callers then see zero sizes
// and no controls, and the reader never runs on a null pointer.
Dialog dialog(int id) {
    const void* data = resource(id, MAKEINTRESOURCEA(5));  // RT_DIALOG
    EXPECT_NE(data, nullptr) << id;
    if (data == nullptr) return {};
    return TemplateReader(static_cast<const BYTE*>(data)).read();
}

// Returns the first control with the id, or nullptr. Callers that dereference the result directly
// depend on that id being present.
const Control* controlOf(const Dialog& dialog, int id) {
    for (const Control& control : dialog.controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

class WizardResources : public ::testing::Test {
  protected:
    // The library is loaded with the test; this makes sure it is.
    static void SetUpTestSuite() { Parlo_GetLastError(); }
};

// The page area 1055 is 200 by 150 at 7,7. Those are the page width and base height that the next
// test checks on every page.
TEST_F(WizardResources, FrameHasItsButtonsAroundThePageArea) {
    Dialog frame = dialog(112);
    EXPECT_EQ(frame.caption, "Configure Ombrel");
    EXPECT_EQ(frame.cx, 214);
    EXPECT_EQ(frame.cy, 186);
    EXPECT_EQ(frame.pointSize, 8);
    EXPECT_EQ(frame.typeface, "MS Sans Serif");

    struct Expected {
        int id;
        const char* text;
        short x, y, cx, cy;
    };
    const Expected expected[] = {{1055, "", 7, 7, 200, 150},
                                 {1070, "<< Back", 102, 165, 50, 14},
                                 {1071, "Next >>", 157, 165, 50, 14},
                                 {2, "Cancel", 7, 165, 50, 14}};
    // With exactly four controls and each of the four ids found below, the frame holds these
    // controls and no others.
    ASSERT_EQ(frame.controls.size(), 4u);
    for (const Expected& e : expected) {
        const Control* control = controlOf(frame, e.id);
        ASSERT_NE(control, nullptr) << e.id;
        EXPECT_EQ(control->text, e.text) << e.id;
        EXPECT_EQ(control->x, e.x) << e.id;
        EXPECT_EQ(control->y, e.y) << e.id;
        EXPECT_EQ(control->cx, e.cx) << e.id;
        EXPECT_EQ(control->cy, e.cy) << e.id;
    }
    // These are dereferenced without a check because the loop's ASSERT_NE already found both ids.
    EXPECT_EQ(controlOf(frame, 1055)->style & SS_TYPEMASK, static_cast<DWORD>(SS_BLACKFRAME));
    EXPECT_EQ(controlOf(frame, 1071)->style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
}

TEST_F(WizardResources, PagesAreVisibleChildDialogsWithTheirControls) {
    // Maps each page template id to the control ids that page must contain. Page 119 requires none
    // here; its picture is checked in the next test.
    const std::map<int, std::vector<int>> pages = {
        {113, {1035, 1051}}, {114, {1000, 1034, 1044, 1066}},
        {115, {1045}},       {116, {1054}},
        {117, {1033}},       {118, {1057, 1068}},
        {119, {}},           {120, {1058, 1035, 1051, 1045, 1059, 1057, 1033, 1034}},
        {123, {1029}},       {124, {1021}},
        {126, {1065, 1066}},
    };
    int tallPages = 0;
    for (const auto& [id, controls] : pages) {
        Dialog page = dialog(id);
        EXPECT_EQ(page.cx, 200) << id;
        // A page may be one unit taller. tallPages counts those pages and expects exactly one.
        EXPECT_TRUE(page.cy == 150 || page.cy == 151) << id;
        // The comparison adds 1 for a 151-unit page and 0 otherwise.
        tallPages += page.cy == 151;
        EXPECT_EQ(page.pointSize, 8) << id;
        EXPECT_EQ(page.typeface, "MS Sans Serif") << id;
        EXPECT_TRUE(page.style & WS_CHILD) << id;
        EXPECT_TRUE(page.style & WS_VISIBLE) << id;
        EXPECT_FALSE(page.style & WS_CAPTION) << id;
        for (int control : controls)
            EXPECT_NE(controlOf(page, control), nullptr) << id << "/" << control;
    }
    EXPECT_EQ(tallPages, 1);
}

TEST_F(WizardResources, ControlsThatTheCodeRelyOn) {
    Dialog mikeTest = dialog(114);
    // Window class names do not depend on letter case.
    EXPECT_EQ(lstrcmpiA(controlOf(mikeTest, 1000)->className.c_str(), TRACKBAR_CLASSA), 0);
    EXPECT_FALSE(controlOf(mikeTest, 1066)->style & WS_VISIBLE) << "hidden until needed";
    EXPECT_EQ(controlOf(mikeTest, 1066)->text, "You MUST test your mike before continuing.");
    for (int list : {1035, 1051}) {
        const Control* devices = controlOf(dialog(113), list);
        // The low two bits of a combo box style hold its type, so masking with 0x3 isolates the
        // drop-down-list kind.
        EXPECT_EQ(devices->style & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST)) << list;
        EXPECT_FALSE(devices->style & CBS_SORT) << "devices keep their list order";
    }
    const Control* key = controlOf(dialog(123), 1029);
    EXPECT_TRUE(key->style & WS_BORDER);
    EXPECT_TRUE(key->style & ES_AUTOHSCROLL);

    Dialog welcome = dialog(119);
    bool picture = false;
    for (const Control& control : welcome.controls)
        picture |= (control.style & SS_TYPEMASK) == SS_BITMAP && control.text == "#0x007C";
    // "#0x007C" is how nameOrOrdinal writes ordinal 124, so the match means the control names
    // bitmap 124 by number.
    EXPECT_TRUE(picture) << "a picture control showing bitmap 124";
}

TEST_F(WizardResources, SummaryLinesCarryTheirTemplateTexts) {
    const std::map<int, std::string> lines = {
        {1058, "You can both receive and transmit."},
        {1035, "Your are using BLANK to playback sound."},
        {1051, "You are using BLANK to record sound."},
        {1045, "Your internet connection is a BLANK."},
        {1059, "Audio is set to highest quality."},
        {1057, "You are using WAV recording."},
        {1033, "Mike clicks will be played."},
        {1034, "Your transmit key is BLANK."},
    };
    Dialog summary = dialog(120);
    // Each summary line's text must equal the template text exactly, since nameOrOrdinal returns
    // the string as stored.
    for (const auto& [id, text] : lines) EXPECT_EQ(controlOf(summary, id)->text, text) << id;
}

TEST_F(WizardResources, WelcomePictureIs184By133With256Colours) {
    // A bitmap resource's data starts directly with its BITMAPINFOHEADER, with no file header in
    // front.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(resource(124, RT_BITMAP));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 184);
    EXPECT_EQ(header->biHeight, 133);
    // 8 bits per pixel allows 256 palette colours.
    EXPECT_EQ(header->biBitCount, 8);
}

}  // namespace
