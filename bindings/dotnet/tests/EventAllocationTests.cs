// What an event costs the host's heap: raised on the SDK's thread without an
// event context, an event allocates its text arguments and nothing else.
#if NET
using System;
using System.Text;
using Xunit;

namespace ZemLogin.Tests
{
    public sealed class EventAllocationTests : BoundWrapperFixture
    {
        private const int Events = 1000;

        // The bytes the strings of one event take on the heap, measured by copying them.
        private static long SizeOfCopies(string[] texts)
        {
            long before = GC.GetAllocatedBytesForCurrentThread();
            foreach (string text in texts)
                GC.KeepAlive(new string(text.AsSpan()));
            return GC.GetAllocatedBytesForCurrentThread() - before;
        }

        // Delivers the same event Events times after a warm-up and returns the
        // bytes allocated on this thread per event.
        private static long AllocatedPerEvent(Func<int> deliver)
        {
            for (int i = 0; i < 100; ++i)
                Assert.Equal(1, deliver());
            long before = GC.GetAllocatedBytesForCurrentThread();
            for (int i = 0; i < Events; ++i)
                deliver();
            return (GC.GetAllocatedBytesForCurrentThread() - before) / Events;
        }

        [Fact]
        public void LogLineAllocatesOnlyItsText()
        {
            string[] heard = { "" };
            Wrapper.OnSDKLogMsg += msg => heard[0] = msg;
            byte[] line = Encoding.UTF8.GetBytes("connecting to login.example:443\0");

            long perEvent = AllocatedPerEvent(() => SdkDouble.CallbackLogBytes(line));

            Assert.Equal("connecting to login.example:443", heard[0]);
            Assert.Equal(SizeOfCopies(heard), perEvent);
        }

        [Fact]
        public void LoginResultAllocatesOnlyItsTexts()
        {
            string[] heard = new string[4];
            int action = -1;
            Wrapper.OnLoginSuccess += (type, a, vqid, passport, uid) =>
            {
                heard[0] = type;
                heard[1] = vqid;
                heard[2] = passport;
                heard[3] = uid;
                action = a;
            };
            byte[] result = Encoding.UTF8.GetBytes(
                "{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\"," +
                "\"vqid\":\"456\",\"passport\":\"ppt-0123456789\",\"context\":\"UP_Login\"}}\0");

            long perEvent = AllocatedPerEvent(() => SdkDouble.SendToAppBytes(result));

            Assert.Equal(new[] { "UP_Login", "456", "ppt-0123456789", "123" }, heard);
            Assert.Equal(0, action);
            Assert.Equal(SizeOfCopies(heard), perEvent);
        }
    }
}
#endif
