// Cases that need the widgets: text measurement and painting the grid.
#include "cases.h"

QVector<BenchCase> widgetCases()
{
    return {};
}
