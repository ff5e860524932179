/*
 * Forwards to the form's member, so callers need only the forward-declared RigForm.
 */
#include "keying/send_freqx.h"

#include "main/rig_form.h"

namespace keying {

void SendFreqx(mainwin::RigForm& f, std::string& kind) { f.SendFreqx(kind); }

}  // namespace keying
