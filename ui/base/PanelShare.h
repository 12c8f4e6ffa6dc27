#pragma once

class QWidget;

namespace PanelShare {

// Lets `panel` take a fixed share of its row (its stretch factor there),
// whatever its lists would like, but never less than its captions and
// buttons take as they are now: with the program's style, with the buttons
// it shows at the moment.
void ByFactor(QWidget* panel);

} // namespace PanelShare
