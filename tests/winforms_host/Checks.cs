// The host's checks: one line each, counted.
namespace ZemLogin.WinFormsHost;

internal sealed class Checks
{
    public int Passed { get; private set; }

    public int Failed { get; private set; }

    public void That(string what, bool holds)
    {
        if (holds)
            Passed++;
        else
            Failed++;
        Console.WriteLine($"{(holds ? "ok    " : "FAILED")} {what}");
    }
}
