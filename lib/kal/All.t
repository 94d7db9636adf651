/* A class that the compiler looks up at start-up and gives no part.  */
implementation class All
end;

implementation instance All
end;
