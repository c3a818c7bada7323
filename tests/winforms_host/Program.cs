// The WinForms host: a window whose button logs in through the demo server,
// once with the events and once with the awaitable API, with the UI thread's
// WindowsFormsSynchronizationContext as the wrapper's event context. Every
// event handler and every continuation after an await checks that it runs on
// the UI thread; closing the window disposes the wrapper. It prints one line
// per check and "N passed, M failed", and saves a picture of its window.
//   WinFormsHost HOST:PORT SCREENSHOT.png
namespace ZemLogin.WinFormsHost;

internal static class Program
{
    [STAThread]
    private static int Main(string[] args)
    {
        var checks = new Checks();
        // A login that never ends must not hold the run: the window gives up after a minute.
        using var watchdog = new System.Threading.Timer(_ =>
        {
            Console.WriteLine("the host did not finish within 60 s");
            Console.Out.Flush();
            Environment.Exit(2);
        }, null, TimeSpan.FromSeconds(60), Timeout.InfiniteTimeSpan);

        ApplicationConfiguration.Initialize();
        var form = new LoginForm(args[0], args[1], checks);
        Application.Run(form);
        checks.That("the window closed and Application.Run returned", form.IsDisposed);
        Console.WriteLine($"{checks.Passed} passed, {checks.Failed} failed");
        Console.Out.Flush();
        return checks.Failed == 0 && checks.Passed > 0 ? 0 : 1;
    }
}
