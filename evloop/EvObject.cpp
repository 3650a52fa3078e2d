/*
 * Defines the shared counter from which each EvObject takes its id.
 */
#include "evloop/EvObject.h"

namespace evloop {

std::atomic<uint64_t> EvObject::s_objIdSeed{0};

}  // namespace evloop
