<c>
/* C of an interface file is not written into the C of a source.  */
#define IFACE_K 5
</c>
interface class Main : Object
  int main State arguments;
  int last int n;
  int pick int n;
end;
<c>static int iface_after (int x) { return x + 1; }</c>
interface instance Main
end;
