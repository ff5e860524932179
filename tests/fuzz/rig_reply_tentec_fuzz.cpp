// Replies of the TT-538 family (TT-538) through the reply parser.
#define TORVIN_FUZZ_MODEL "TT-538"
#define TORVIN_FUZZ_NAME "TT-538"
#include "tests/fuzz/rig_reply.inc"
