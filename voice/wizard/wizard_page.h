// What the frame and the pages share: the page messages, the flag that asks for a mike test,
// and small helpers for settings and controls.
#pragma once

#include <windows.h>

#include <cstdint>

struct DSoundPipeline;

// Sent to a page as it is left: wParam the index of the next page, lParam the pipeline.
constexpr UINT kPageCommitMessage = WM_USER;
// Posted to the frame to start over at the first page.
constexpr UINT kWizardRestartMessage = WM_USER + 1;

// Set when the recording method or a device changed, so the mike test page insists on a test.
// Process-wide, like the wizard itself: only one runs at a time.
bool mikeTestRequired();
void setMikeTestRequired(bool required);

// A page lives in the frame's page area, so the frame is its parent's parent.
HWND wizardFrameOf(HWND page);
// Enables or disables the frame's Next button.
void enableWizardNext(HWND page, bool enabled);

// Keeps the pipeline a page was created with, for its later messages.
void rememberPipeline(HWND page, LPARAM pipeline);
DSoundPipeline* rememberedPipeline(HWND page);
DSoundPipeline* pipelineOf(LPARAM pipeline);

// A stored DWORD setting, or the reader's default when it is absent.
uint32_t storedDword(const char* name, uint32_t fallback);

bool isChecked(HWND page, int control);
