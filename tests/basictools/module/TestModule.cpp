// A small library that the tests load by path and call through a function bound by name.
extern "C" __attribute__((visibility("default"))) int SolvaneTestModuleAdd(int a, int b)
{
    return a + b;
}
