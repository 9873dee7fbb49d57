/*
 * The limits live in one unguarded global. SetLimits overwrites it and returns the old value, so a
 * caller can restore it.
 */
#include "download/TransferLimits.h"

namespace download {

namespace {
TransferLimits g_Limits;
}

const TransferLimits& Limits() { return g_Limits; }

TransferLimits SetLimits(const TransferLimits& limits) {
    const TransferLimits previous = g_Limits;
    g_Limits = limits;
    return previous;
}

}  // namespace download
