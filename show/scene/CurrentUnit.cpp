/*
 * Holds the one process-wide unit record, zero-sized until published.
 */
#include "show/scene/CurrentUnit.h"

CurrentUnitContext& GetCurrentUnit()
{
    static CurrentUnitContext unit;
    return unit;
}
