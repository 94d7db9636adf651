implementation class Main
  int main State arguments
  {
    [Say say 1];
    [Say say 1 text hello];
    [Main twice 1];
    [Other run];
    return 0;
  }
end;

implementation instance Main
end;
