// The native build draws nothing and has no pointer: the cursor change is the Windows build's.
void ShowSystemHandCursor() {}
