<c>
#include <stdio.h>
</c>

implementation class Main
  /* N frames deep, then a throw to TAG; each frame's protection runs on
     the way out.  */
  void dive int n to Object tag
  {
    unwind ({ <c>printf ("leave %d\n", n);</c> }) ({
      if (n == 0)
        [tag throw 100];
      [Main dive n - 1 to tag];
    });
  }

  int main State arguments
  {
    Object tag = [Object new];
    int thrown = catch (tag) ({
      [tag throw 42];
      <c>printf ("not reached\n");</c>
      1;
    });
    int normal = catch (tag) ({ 7; });
    <c>printf ("catch: %d %d\n", thrown, normal);</c>

    double half = catch (tag) ({ [tag throw 2.5d]; 0.0d; });
    long wide = catch (tag) ({ [tag throw 5000000000l]; 0l; });
    Object caught = catch (tag) ({ [tag throw tag]; [Object new]; });
    <c>printf ("thrown: %g %lld %s\n", half, wide, caught == tag ? "the tag" : "another");</c>

    catch (tag) ({
      [tag throw];
      <c>printf ("not reached\n");</c>
    });
    <c>printf ("void catch\n");</c>

    int cleanups = 0;
    unwind ({ cleanups++; }) ({ <c>printf ("body\n");</c> });
    int through = catch (tag) ({
      unwind ({ cleanups++; <c>printf ("protection\n");</c> }) ({
        [tag throw 5];
        0;
      });
      1;
    });
    <c>printf ("unwind: %d %d\n", through, cleanups);</c>

    Object outer = [Object new], inner = [Object new];
    int got = catch (outer) ({
      int x = catch (inner) ({
        unwind ({ <c>printf ("inner protection\n");</c> }) ({
          [outer throw 9];
          0;
        });
      });
      <c>printf ("not reached\n");</c>
      x;
    });
    int again = catch (inner) ({ [inner throw 3]; 0; });
    <c>printf ("nested: %d %d\n", got, again);</c>

    int dived = catch (tag) ({ [Main dive 2 to tag]; 0; });
    <c>printf ("dive: %d\n", dived);</c>

    int handled = 0;
    Oops oops = [Oops new];
    bind (([Oops handles], { handled++; <c>printf ("handler\n");</c> condition; })) ({
      State answer = [oops raise];
      <c>printf ("raise answered %s\n", answer == (void *) oops ? "the condition" : "something else");</c>
    });
    State none = [oops raise];
    <c>printf ("handled %d, outside %s\n", handled, none ? "handled" : "unhandled");</c>

    Trouble trouble = [Trouble new];
    bind (([Oops handles], { <c>printf ("oops handler\n");</c> condition; });
          ([Trouble handles], { <c>printf ("trouble handler\n");</c> condition; })) ({
      [trouble raise];
      [oops raise];
    });

    int escaped = catch (tag) ({
      bind (([Oops handles], { [tag throw 77]; condition; })) ({
        [oops raise];
        <c>printf ("not reached\n");</c>
        0;
      });
    });
    Object later = [Object new];
    int after = catch (later) ({ [later throw 8]; 0; });
    <c>printf ("handler throw: %d %d\n", escaped, after);</c>

    /* The throw took the inner catch's record off the chain: the next
       throw to the same tag ends the outer catch.  */
    Object twice = [Object new];
    int rounds = 0;
    int second = catch (twice) ({
      int inner = catch (twice) ({ [twice throw 1]; 0; });
      rounds++;
      if (rounds < 3)
        [twice throw inner + 10];
      0;
    });
    <c>printf ("thrown again: %d after %d\n", second, rounds);</c>

    int deep = 0;
    bind (([Signal handles], { deep++; condition; })) ({ [[Worse new] raise]; });
    <c>printf ("two classes below: %d\n", deep);</c>
    return 0;
  }
end;

implementation instance Main
end;
