// Notifications and log lines as the host hears them: every row of
// tests/deliveries/deliveries.txt on the channels this suite drives, each event
// with its arguments in their places.
using System.Collections.Generic;
using System.Linq;
using Xunit;

namespace ZemLogin.Tests
{
    public class DispatchTests : BoundWrapperFixture
    {
        // The rows of the notification and log channels whose texts go as they are written.
        private static IEnumerable<DeliveryRow> DrivenRows()
        {
            string[] channels = { "notification", "host-notification", "log", "host-log" };
            return DeliveryRows.All().Where(row => channels.Contains(row.Channel) && !row.Ansi);
        }

        public static TheoryData<string> RowNames()
        {
            var names = new TheoryData<string>();
            foreach (DeliveryRow row in DrivenRows())
                names.Add(row.Name);
            return names;
        }

        private void Deliver(DeliveryRow row)
        {
            switch (row.Channel)
            {
                case "notification": Assert.Equal(1, SdkDouble.SendToApp(row.Data, row.Number)); break;
                case "host-notification": Wrapper.LoginSdkSendToApp(row.Data, row.Number); break;
                case "log": Assert.Equal(1, SdkDouble.CallbackLog(row.Data, row.Number)); break;
                default: Wrapper.OnSDKLogCallback(row.Data, row.Number); break;
            }
        }

        [Theory]
        [MemberData(nameof(RowNames))]
        public void DeliveryRaisesWhatItsRowSays(string name)
        {
            DeliveryRow row = DrivenRows().Single(r => r.Name == name);
            var log = new EventLog(Wrapper);
            Deliver(row);
            List<string> heard = log.Take();
            List<string> expected = row.Expected();
            Assert.True(heard.Count == expected.Count && heard.Zip(expected, DeliveryRow.Matches).All(ok => ok),
                "heard [" + string.Join(" | ", heard) + "], expected [" + string.Join(" | ", expected) + "]");
            if (row.Lacks != null)
                Assert.DoesNotContain(heard, line => line.Contains(row.Lacks));
        }

        [Fact]
        public void EveryRowOfTheFileIsReadable()
        {
            Assert.True(DeliveryRows.All().Count > 40, DeliveryRows.FilePath);
            Assert.NotEmpty(RowNames());
        }

        [Fact]
        public void MissingTextsArriveEmptyNotNull()
        {
            string? passport = "unset";
            Wrapper.OnLoginSuccess += (type, action, vqid, p, uid) => passport = p;
            SdkDouble.SendToApp(DrivenRows().Single(r => r.Name == "login success with an empty passport").Data);
            Assert.Equal("", passport);
        }
    }
}
