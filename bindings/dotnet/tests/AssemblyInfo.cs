// The suite drives one SDK double per process, whose state every test resets:
// its tests run one at a time.
using Xunit;

[assembly: CollectionBehavior(DisableTestParallelization = true)]
