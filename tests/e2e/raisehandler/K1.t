implementation class K1
  int m28
  {
    bind (
      ([Sa handles], {
          bind (
            ([Sa handles], {
                [[Sa new] raise];
                condition;
            }))
          ({
          });
          condition;
      });
      ([Sa handles], {
          condition;
      }))
    ({
    });
  }

end;

implementation instance K1
  long m33 long a36 p34 long a37 p35 double a38
  {
  }

end;
