#pragma once

// Moves every setting between the settings store and the two settings pages
// (GeneralSettings, InternetSettings). Both pages must exist.

// Store into the pages; called once at start-up. Writes only the values that
// are missing and must be written ("DefaultBrowserPages", "DefaultBrowserVideos",
// "ProxyBasicAuthentication" as false) and a "GoogleLoc" that names no location.
void LoadSettings();
// The pages into the store: all ten values at once, the proxy password protected.
void SaveSettings();
// True while LoadSettings runs: the pages' change handlers then save nothing.
bool SettingsLoading();
