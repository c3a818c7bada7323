// The window: a button, a status line, and the login behind them.
using System.Diagnostics;
using System.Net.Sockets;
using System.Text;
using System.Text.Json;

namespace ZemLogin.WinFormsHost;

internal sealed class LoginForm : Form
{
    private readonly string m_server;
    private readonly string m_screenshot;
    private readonly Checks m_checks;
    private readonly Button m_login = new() { Text = "Log in", Dock = DockStyle.Top, Height = 40 };
    private readonly Label m_status = new() { Text = "Not signed in", Dock = DockStyle.Fill, TextAlign = ContentAlignment.MiddleCenter };
    private readonly TcpClient m_connection = new();
    private LoginWrapper? m_wrapper;
    private Thread? m_reader;
    private int m_uiThread;
    private int m_eventsOffThread;
    private int m_events;

    public LoginForm(string server, string screenshot, Checks checks)
    {
        m_server = server;
        m_screenshot = screenshot;
        m_checks = checks;
        Text = "ZemLogin WinForms host";
        ClientSize = new Size(360, 140);
        Controls.Add(m_status);
        Controls.Add(m_login);
        m_login.Click += OnLoginClick;
        // The test clicks the button itself once the window is up.
        Shown += (_, _) => m_login.PerformClick();
        FormClosed += OnClosed;
    }

    private async void OnLoginClick(object? sender, EventArgs e)
    {
        m_login.Enabled = false;
        m_uiThread = Environment.CurrentManagedThreadId;
        m_checks.That("the click runs under WindowsFormsSynchronizationContext",
                      SynchronizationContext.Current is WindowsFormsSynchronizationContext);
        try
        {
            await LogInTwice();
        }
        catch (Exception failure)
        {
            m_checks.That($"the logins end without an exception ({failure.GetType().Name}: {failure.Message})", false);
        }
        m_checks.That($"all {m_events} events ran on the UI thread", m_events > 0 && m_eventsOffThread == 0);
        SaveScreenshot();
        Close();
    }

    private async Task LogInTwice()
    {
        var wrapper = new LoginWrapper(SynchronizationContext.Current);
        m_wrapper = wrapper;
        m_connection.Connect(m_server.Split(':')[0], int.Parse(m_server.Split(':')[1]));
        NetworkStream stream = m_connection.GetStream();
        var toServer = new StreamWriter(stream, new UTF8Encoding(false)) { AutoFlush = true, NewLine = "\n" };
        wrapper.OnSendToServer += (reqId, packet) =>
        {
            OnEvent("OnSendToServer");
            toServer.WriteLine($"{{\"reqId\":\"{reqId}\",\"data\":\"{JsonEncodedText.Encode(packet ?? "")}\"}}");
        };
        wrapper.OnEventWSSeted += _ => OnEvent("OnEventWSSeted");
        wrapper.OnSDKLogMsg += _ => OnEvent("OnSDKLogMsg");
        wrapper.OnLoginFailed += (_, _, _) => OnEvent("OnLoginFailed");
        var signedIn = new TaskCompletionSource<string?>();
        wrapper.OnLoginSuccess += (_, _, _, _, uid) =>
        {
            OnEvent("OnLoginSuccess");
            signedIn.TrySetResult(uid);
        };

        m_checks.That("InitWrapper binds the SDK beside Kelvara.dll",
                      wrapper.InitWrapper("1.0.0", "demo-app", "demo-key", false, false));
        // Replies reach the SDK from a thread of the host's own, as in a real host.
        m_reader = new Thread(() => ReadReplies(stream, wrapper)) { IsBackground = true };
        m_reader.Start();
        wrapper.SetCurrentNetStatus(true, 1, m_server, false);

        // With the events: the request, then OnLoginSuccess posted to this thread.
        m_status.Text = "Signing alice in (events)...";
        wrapper.SendLoginRequest("alice", "alice-pass");
        string? alice = await signedIn.Task.WaitAsync(TimeSpan.FromSeconds(20));
        CheckOnUiThread("after awaiting the event-driven login");
        m_checks.That($"events: alice signed in as 10001 (uid {alice})", alice == "10001");

        // With the awaitable API: a wrong password, then a sign-in.
        m_status.Text = "Signing bob in (await)...";
        LoginOutcome wrong = await wrapper.SendLoginRequestAsync("bob", "not-bobs", TimeSpan.FromSeconds(20));
        CheckOnUiThread("after awaiting SendLoginRequestAsync (wrong password)");
        m_checks.That($"await: a wrong password fails ({wrong.Kind})", wrong.Kind == LoginOutcomeKind.Failed);
        LoginOutcome bob = await wrapper.SendLoginRequestAsync("bob", "bob-pass", TimeSpan.FromSeconds(20));
        CheckOnUiThread("after awaiting SendLoginRequestAsync");
        m_checks.That($"await: bob signed in as 10002 ({bob.Kind}, uid {bob.Uid})",
                      bob.Kind == LoginOutcomeKind.Succeeded && bob.Uid == "10002");
        m_status.Text = $"Signed in: {bob.Passport} (uid {bob.Uid})";
        // Let the label repaint before its picture is taken.
        await Task.Delay(200);
        CheckOnUiThread("after awaiting Task.Delay");
    }

    private void OnEvent(string name)
    {
        m_events++;
        if (Environment.CurrentManagedThreadId != m_uiThread || InvokeRequired)
        {
            m_eventsOffThread++;
            Console.WriteLine($"FAILED {name} ran on thread {Environment.CurrentManagedThreadId}, not the UI thread");
        }
    }

    private void CheckOnUiThread(string where)
    {
        m_checks.That($"{where}: on the UI thread, InvokeRequired false",
                      Environment.CurrentManagedThreadId == m_uiThread && !InvokeRequired);
    }

    private static void ReadReplies(NetworkStream stream, LoginWrapper wrapper)
    {
        try
        {
            var fromServer = new StreamReader(stream, Encoding.UTF8);
            for (string? line; (line = fromServer.ReadLine()) != null;)
            {
                using JsonDocument frame = JsonDocument.Parse(line);
                ulong reqId = ulong.Parse(frame.RootElement.GetProperty("reqId").GetString()!);
                wrapper.ServerSendToLoginSdk(reqId, frame.RootElement.GetProperty("data").GetString());
            }
        }
        catch (Exception ex) when (ex is IOException or ObjectDisposedException)
        {
        }
    }

    private void SaveScreenshot()
    {
        try
        {
            // From the screen, as the display shows the window (DrawToBitmap
            // asks each control to paint again, which Wine draws blank).
            Rectangle bounds = Bounds;
            using var picture = new Bitmap(bounds.Width, bounds.Height);
            using (Graphics screen = Graphics.FromImage(picture))
                screen.CopyFromScreen(bounds.Location, Point.Empty, bounds.Size);
            picture.Save(m_screenshot, System.Drawing.Imaging.ImageFormat.Png);
            Console.WriteLine($"screenshot: {m_screenshot}");
        }
        catch (Exception failure)
        {
            // The picture is for people reading the logs, not a check.
            Console.WriteLine($"no screenshot: {failure.Message}");
        }
    }

    private void OnClosed(object? sender, FormClosedEventArgs e)
    {
        // Stop the reader before Dispose: the shut connection ends its reading.
        if (m_connection.Connected)
            m_connection.Client.Shutdown(SocketShutdown.Both);
        m_reader?.Join();
        var clock = Stopwatch.StartNew();
        m_wrapper?.Dispose();
        m_checks.That($"closing the window disposed the wrapper ({clock.ElapsedMilliseconds} ms)",
                      clock.Elapsed < TimeSpan.FromSeconds(10));
        m_connection.Dispose();
    }
}
