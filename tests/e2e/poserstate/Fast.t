implementation class Fast
end;

implementation instance Fast
{
  int extra;
}
  redefine int step
  {
    extra += 5;
    return [super step] * 10;
  }

  int extras
  {
    return extra;
  }
end;
