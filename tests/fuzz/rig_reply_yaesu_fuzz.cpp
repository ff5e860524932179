// Replies of the FT-817 family (FT-817) through the reply parser.
#define TORVIN_FUZZ_MODEL "FT-817"
#define TORVIN_FUZZ_NAME "FT-817"
#include "tests/fuzz/rig_reply.inc"
