// Help pages of the support site, opened in the user's web browser.
#pragma once

#include <string>

constexpr const char* kHelpNothingRecorded = "f_err_fdfailed.html";
constexpr const char* kHelpVolumeControl = "f_volumecontrol.html";

// The address of a page in the support site's help area.
std::string helpPageUrl(const char* page);

// Opens the URL in the browser: directly through the shell, else with the program registered for
// HTML files, else with the command registered for http. Every failure is silent.
void openInBrowser(const std::string& url);
