// The voice-activation gate: library-wide, since only one pipeline records at a time.
#pragma once

struct GateDecision {
    bool send;  // packetize the block
    bool end;   // then packetize the end-of-transmission packet
};

// Runs on the capture thread for every full block of kBlockSamples samples.
GateDecision gateBlock(const short* block);

void setGateThreshold(int detectLevel);
void setVoiceActivation(bool on);
// Start capture: forget the background level; without voice activation the gate opens.
void resetGateForStart();
// Stop capture closes the gate.
void closeGate();
