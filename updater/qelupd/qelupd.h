// The update library: it is told, once per installed update, where every installed file lies.
//
// This library stands in for the installation's own update service. It keeps what it is told in
// the text file "qelupd.log" in the folder that holds qelupd.dll (the installation folder), so
// that an operator or a test can see every registration. Each update handle adds one block of
// lines, written when the handle is ended with qelTermUpdate; fields are separated by one tab:
//
//   init <TAB> update folder <TAB> title      qelInitUpdate: the record's updateDir and title
//   set <TAB> registered name <TAB> path       qelSetLocation, one line per call, in call order
//   term                                       qelTermUpdate
//
// The block is written only at the end so that the log never shows up among the files of the
// installation folder while they are being registered.
#pragma once

#include <cstdint>

#ifdef QELUPD_BUILDING_DLL
#define QELUPD_API __declspec(dllexport)
#else
#define QELUPD_API __declspec(dllimport)
#endif

extern "C" {

// 0 means no handle.
typedef std::uint32_t QelHandle;

// Progress notification; the library may call it with its own codes, and a caller that wants
// none returns 0.
typedef int (*QelCallbackProc)(int code, void* owner);

// Nine 32-bit fields on 32-bit Windows.
struct UpdateInitRecord {
    const char* updateDir;  // full path of the update folder; read only during qelInitUpdate
    QelCallbackProc callbackProc;
    std::uint32_t reserved3;
    std::uint32_t reserved4;
    const char* title;
    void* owner;  // the caller's window object, handed back to the callback
    std::uint32_t reserved7;
    std::uint32_t reserved8;
    std::uint32_t reserved9;
};

// Starts recording the locations of one update; returns 0 when the record is unusable.
QELUPD_API QelHandle qelInitUpdate(const UpdateInitRecord* record);
// Records that the file registered under name lies at path. Returns 0 for an unknown handle or a
// missing text, else 1.
QELUPD_API int qelSetLocation(QelHandle handle, const char* name, const char* path);
// Ends the update and writes its block to the log. Returns 0 for an unknown handle or when the
// log cannot be written, else 1.
QELUPD_API int qelTermUpdate(QelHandle handle);
}

#if defined(__i386__)
static_assert(sizeof(UpdateInitRecord) == 36, "the record is nine 32-bit fields");
#endif
