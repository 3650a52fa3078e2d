// A part of the bundle that calls into the stand-in.
int standInCounter();
int partCallsStandIn() { return standInCounter(); }
