/*
 * Keeps one process-wide context, created at the first call.
 */
#include "show/CurrentUnit.h"

CurrentUnitContext& GetCurrentUnit()
{
    static CurrentUnitContext unit;
    return unit;
}
