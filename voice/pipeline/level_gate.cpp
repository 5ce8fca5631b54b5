#include "level_gate.h"

GateDecision gateBlock(const short*) { return {true, false}; }
void setGateThreshold(int) {}
void setVoiceActivation(bool) {}
void resetGateForStart() {}
void closeGate() {}
