#!/bin/sh
# Writes a unit "small" of N classes, one a file, into DIR (made if needed),
# as a program is usually laid out. Base (Base.t) comes first; every other
# class Ck (Ck.t, about 64 lines) inherits from it and has class variables,
# instance variables with an accessor, an int/long overload, a loop-heavy
# method and an override that sends to super. Usage: small-files-unit.sh N DIR
set -e
n=$1
dir=$2
if [ -z "$n" ] || [ -z "$dir" ] || [ "$n" -lt 2 ]; then
    echo "usage: $0 N DIR (N >= 2)" >&2
    exit 2
fi
mkdir -p "$dir"
cd "$dir"

cat >Base.j <<'EOF'
interface class Base : State
end;

interface instance Base
{
  int a;
  int b;
}
  int step;
end;
EOF
cat >Base.t <<'EOF'
implementation class Base
end;

implementation instance Base
{
  int a;
  int b;
}
  int step
  {
    a = a + 1;
    return a + b;
  }
end;
EOF

{
    printf 'unit small\n  uses kal;\n  class Base file "Base.t";\n'
    k=1
    while [ "$k" -lt "$n" ]; do
        printf '  class C%d file "C%d.t";\n' "$k" "$k"
        k=$((k + 1))
    done
    printf 'end;\n'
} >small.u

k=1
while [ "$k" -lt "$n" ]; do
    c=C$k
    cat >"$c.j" <<EOF
interface class $c : Base
{
  static int made;
  int total;
}
  int count;
  void add int x;
end;

interface instance $c
{
  int size;
}
  int size;
  int pick int x;
  int pick long x;
  int scaled int f;
  int work int n;
  redefine int step;
end;
EOF
    cat >"$c.t" <<EOF
implementation class $c
  int count
  {
    return made;
  }

  void add int x
  {
    made++;
    total = total + x;
  }
end;

implementation instance $c
{
  int size;
}
  int size
  {
    return size;
  }

  int pick int x
  {
    return x + a + $k;
  }

  int pick long x
  {
    return int (x) - b;
  }

  int scaled int f
  {
    int r = size * f;
    return r;
  }

  int work int n
  {
    int i, j, t = 0;
    for (i = 0; i < n; i++)
      for (j = 0; j < i; j++)
        {
          t += [self pick i] * j;
          if (t > 1000)
            t = t - [self pick long (j)];
        }
    while (t > 100)
      t = t / 2;
    size = t;
    return t;
  }

  redefine int step
  {
    int s = [super step];
    b = b * 2 + s;
    if (a > b)
      return a;
    else
      return b;
  }
end;
EOF
    k=$((k + 1))
done
