// The stand-in's one function, with state a host and the bundle must share.
int standInCounter() {
  static int calls = 0;
  return ++calls;
}
