#pragma once

class QWidget;

namespace PanelShare {

// Lets `panel` take a fixed share of its row (its stretch factor there),
// whatever its lists would like, but never less than its captions and
// buttons take with the program's style. A button the panel hides keeps its
// room: the panel and its lists stay where they are when it comes and goes.
void ByFactor(QWidget* panel);

} // namespace PanelShare
