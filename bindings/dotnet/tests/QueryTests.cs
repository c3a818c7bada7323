// Token and URL queries: what the SDK is asked and what the host gets back,
// with and without an SDK.
using System;
using System.Collections.Generic;
using Xunit;

namespace ZemLogin.Tests
{
    internal sealed class QueryRow
    {
        public string Name = "";
        public int AnswerSlot;  // the slot whose scripted text answers
        public Func<LoginWrapper, string> Query = w => "";
        public string Expected = ""; // the recorded call

        public override string ToString() { return Name; }

        public static IEnumerable<QueryRow> All()
        {
            yield return new QueryRow
            {
                Name = "GetWebToken",
                AnswerSlot = Slot.GetWebToken,
                Query = w => w.GetWebToken(),
                Expected = Expect.Call(Slot.GetWebToken)
            };
            yield return new QueryRow
            {
                Name = "GetBindMobileWebUrl",
                AnswerSlot = Slot.GetBindMobileWebUrl,
                Query = w => w.GetBindMobileWebUrl(),
                Expected = Expect.Call(Slot.GetBindMobileWebUrl)
            };
            yield return new QueryRow
            {
                Name = "GetQUrlData",
                AnswerSlot = Slot.GetQUrlData,
                Query = w => w.GetQUrlData(),
                Expected = Expect.Call(Slot.GetQUrlData, "0", "", "")
            };
            yield return new QueryRow
            {
                Name = "GetAppCommonData",
                AnswerSlot = Slot.GetAppCommonData,
                Query = w => w.GetAppCommonData(123),
                Expected = Expect.Call(Slot.GetAppCommonData, "123")
            };
            yield return new QueryRow
            {
                Name = "GetH5InfoEx",
                AnswerSlot = Slot.GetAppCommonData,
                Query = w => w.GetH5InfoEx(ulong.MaxValue),
                Expected = Expect.Call(Slot.GetAppCommonData, "18446744073709551615")
            };
            yield return new QueryRow
            {
                Name = "GetWebTokenUrl",
                AnswerSlot = Slot.GetWebTokenUrl,
                Query = w => w.GetWebTokenUrl("https://b", "busi", "d1;d2"),
                Expected = Expect.Call(Slot.GetWebTokenUrl, "https://b", "busi", "d1;d2")
            };
            yield return new QueryRow
            {
                Name = "GetUnionId",
                AnswerSlot = Slot.GetUnionId,
                Query = w => w.GetUnionId(9, "dev"),
                Expected = Expect.Call(Slot.GetUnionId, "9", "dev")
            };
            yield return new QueryRow
            {
                Name = "GetUnionId, empty developer id",
                AnswerSlot = Slot.GetUnionId,
                Query = w => w.GetUnionId(9, ""),
                Expected = Expect.Call(Slot.GetUnionId, "9", "")
            };
            yield return new QueryRow
            {
                Name = "GetUnionId, absent developer id",
                AnswerSlot = Slot.GetUnionId,
                Query = w => w.GetUnionId(9, null),
                Expected = Expect.Call(Slot.GetUnionId, "9", "")
            };
        }
    }
    public class QueryTests : BoundWrapperFixture
    {
        // Letters of two, three and four UTF-8 bytes where the ANSI text is UTF-8; else ASCII.
        private static readonly string Answer = TestPlatform.AnsiIsUtf8 ? "answer \u00e0 la requ\u00eate \U0001F511" : "answer";

        [Fact]
        public void EveryTextQueryAsksItsOperationAndReturnsTheAnswer()
        {
            foreach (QueryRow row in QueryRow.All())
            {
                SdkDouble.SetTextResult(row.AnswerSlot, Answer);
                Mark();
                Assert.Equal(Answer, row.Query(Wrapper));
                Assert.Equal(new[] { row.Expected }, Calls());
                SdkDouble.SetTextResult(row.AnswerSlot, "");
                Assert.Equal("", row.Query(Wrapper));
            }
        }

        [Fact(Skip = TestPlatform.NoUtf8Ansi, SkipType = typeof(TestPlatform), SkipUnless = nameof(TestPlatform.AnsiIsUtf8))]
        public void LongAnswerIsCopiedWhole()
        {
            string answer = new string('u', 100000) + "\U0001F511";
            SdkDouble.SetTextResult(Slot.GetWebToken, answer);
            Assert.Equal(answer, Wrapper.GetWebToken());
        }

        [Fact]
        public void WebTokenUrlNeedsEveryArgument()
        {
            SdkDouble.SetTextResult(Slot.GetWebTokenUrl, "url");
            Assert.Equal("", Wrapper.GetWebTokenUrl("b", "", "d"));
            Assert.Equal("", Wrapper.GetWebTokenUrl(null, "i", "d"));
            Assert.Equal("", Wrapper.GetWebTokenUrl("b", "i", null));
            Assert.Empty(Calls());
            Assert.Equal("url", Wrapper.GetWebTokenUrl("b", "i", "d"));
        }

        [Fact]
        public void OneTimePassword()
        {
            Assert.Null(Wrapper.GetOTP());
            SdkDouble.SetOtp(true, 3, "otp-text");
            TokenPair otp = Wrapper.GetOTP();
            Assert.NotNull(otp);
            Assert.Equal(3, otp.TokenType);
            Assert.Equal("otp-text", otp.Token);
            SdkDouble.SetOtp(true, -7, "");
            otp = Wrapper.GetOTP();
            Assert.Equal(-7, otp.TokenType);
            Assert.Equal("", otp.Token);
            Assert.Equal(new[]
            {
                Expect.Call(Slot.GetOTP, "5060"), Expect.Call(Slot.GetOTP, "5060"), Expect.Call(Slot.GetOTP, "5060"),
            }, Calls());
        }

        [Theory]
        [InlineData(0, "ignored", "")]
        [InlineData(5, "token", "token")]
        [InlineData(3, "token", "tok")]
        [InlineData(5, "to\0en", "to")]
        [InlineData(-1, "token", "")]
        public void OnceLoginToken(int count, string bytes, string expected)
        {
            SdkDouble.SetOnceToken(count, bytes);
            Assert.Equal(expected, Wrapper.GetOnceLoginToken());
            Assert.Equal(new[] { Expect.Call(Slot.GetOnceLoginToken, "buffer", "2048") }, Calls());
        }

        [Fact]
        public void OnceLoginTokenFillsTheWholeBuffer()
        {
            SdkDouble.SetOnceToken(5000, new string('t', 3000));
            Assert.Equal(new string('t', 2048), Wrapper.GetOnceLoginToken());
        }
    }
    public sealed class UnboundQueryTests : IDisposable
    {
        public UnboundQueryTests()
        {
            SdkDouble.Reset();
            SdkDouble.SetOtp(true, 3, "otp");
            SdkDouble.SetOnceToken(5, "token");
            foreach (QueryRow row in QueryRow.All())
                SdkDouble.SetTextResult(row.AnswerSlot, "answer");
        }

        public void Dispose()
        {
            SdkDouble.Reset();
        }

        private static void AssertFallbacks(LoginWrapper wrapper)
        {
            foreach (QueryRow row in QueryRow.All())
                Assert.Equal("", row.Query(wrapper));
            Assert.Null(wrapper.GetOTP());
            Assert.Equal("", wrapper.GetOnceLoginToken());
        }

        [Fact]
        public void QueriesBeforeInitReturnTheirFallbacks()
        {
            using (var wrapper = new LoginWrapper())
            {
                AssertFallbacks(wrapper);
                Assert.Empty(SdkDouble.Calls());
            }
        }

        [Fact]
        public void QueriesAfterUnbindReturnTheirFallbacks()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.Equal("answer", wrapper.GetWebToken());
                wrapper.Unbind();
                int mark = SdkDouble.sdkdouble_call_count();
                AssertFallbacks(wrapper);
                Assert.Equal(mark, SdkDouble.sdkdouble_call_count());
            }
        }

        [Fact]
        public void QueriesAfterDisposeThrow()
        {
            var wrapper = new LoginWrapper();
            Assert.True(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            wrapper.Dispose();
            foreach (QueryRow row in QueryRow.All())
                Assert.Throws<ObjectDisposedException>(() => row.Query(wrapper));
            Assert.Throws<ObjectDisposedException>(() => wrapper.GetOTP());
        }
    }
}
