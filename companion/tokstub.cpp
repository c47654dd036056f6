// TOKSTUB: started in the viewer's place when the viewer ends in the orderly way. It reads
// nothing, writes nothing and ends at once with status 0.
int main() {
  return 0;
}
