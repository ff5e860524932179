#pragma once
// The power button: switches the station on (opens the ports, sends the rig's power-on
// text, brings the panel into a known state, asks for the frequency) and off (power-off
// text, ports closed, off look). The power lamp Shape2 decides which.


namespace panel {

class Panel;

void Command1_Click(Panel& f);
// Connects the power button's click.
void WirePowerButton(Panel& f);

}  // namespace panel
