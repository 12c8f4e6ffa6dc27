/*
 * Reports a failed save in a stop message and passes the result on, so a setter's return value can
 * go straight through Tell.
 */
#include "settings/SettingsNotSaved.h"

#include "base/MessageDialogs.h"
#include "settings/TAppSettings.h"

namespace SettingsNotSaved {

bool Tell(bool saved, const TAppSettings& settings)
{
    // The message contains markup, so the reason is escaped.
    if (!saved)
        ShowStopMessageCaption(QStringLiteral("Unable to save settings"),
                               QStringLiteral("Your settings could not be saved: ") + settings.SaveError().toHtmlEscaped()
                                   + QStringLiteral(".<br>The change is used until Quorvane closes."));
    return saved;
}

} // namespace SettingsNotSaved
