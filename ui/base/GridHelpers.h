#pragma once

class QTableWidget;

// Empties a result grid down to one empty row under its header, with the
// row's cells and background cleared, painting once.
void ClearGrid(QTableWidget* grid);
// ClearGrid, then lets `column` take up the grid's free width.
void ClearGridStretch(QTableWidget* grid, int column);
