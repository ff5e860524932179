/*
 * Gives two Engine members empty bodies; no command is sent here.
 */
#include "rig/engine.h"

#include "main/rig_form.h"

namespace rig {

void Engine::SendData(std::string_view name) {}
void Engine::SetRig(std::string_view) {}

}  // namespace rig
