// Replies of the FT-DX5000 family (FT-DX5000) through the reply parser.
#define TORVIN_FUZZ_MODEL "FT-DX5000"
#define TORVIN_FUZZ_NAME "FT-DX5000"
#include "tests/fuzz/rig_reply.inc"
