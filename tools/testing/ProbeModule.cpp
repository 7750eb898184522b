// A module for the tests of loading libraries by path: one exported function
// whose answer no other module gives.
extern "C" __attribute__((visibility("default"))) int ProbeModuleAnswer(int value)
{
    return value * 7 + 3;
}
