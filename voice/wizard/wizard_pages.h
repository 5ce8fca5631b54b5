// The page procedures of the wizard, one per page, in the order the frame shows them.
#pragma once

#include <windows.h>

// The frame pairs each procedure with its template in kPages. It creates the page with the
// pipeline as its creation parameter and sends kPageCommitMessage before destroying it.
INT_PTR CALLBACK welcomePage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK recordingMethodPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK devicesPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK connectionSpeedPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK cpuUsePage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK mikeClicksPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The frame re-enables Next when Back is pressed, since this page may have disabled it.
INT_PTR CALLBACK mikeTestPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK duplexPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK callsignPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK summaryPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
