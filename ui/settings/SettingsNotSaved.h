#pragma once

class TAppSettings;

// Tells the user that a settings change could not be written to the file
// (TAppSettings has logged it), with the reason, as other failed saves are
// told. The change still holds while the program runs.
namespace SettingsNotSaved {

// Shows the stop message when `saved` is false; returns `saved`.
bool Tell(bool saved, const TAppSettings& settings);

} // namespace SettingsNotSaved
