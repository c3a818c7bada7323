// Token and URL queries: what the SDK is asked and what the host gets back,
// with and without an SDK.
using System;
using System.Collections.Generic;
using NUnit.Framework;

namespace ZemLogin.Tests
{
    internal sealed class QueryRow
    {
        public string Name;
        public int AnswerSlot;  // the slot whose scripted text answers
        public Func<LoginWrapper, string> Query;
        public string Expected; // the recorded call

        public override string ToString() { return Name; }

        public static IEnumerable<QueryRow> All()
        {
            yield return new QueryRow { Name = "GetWebToken", AnswerSlot = Slot.GetWebToken, Query = w => w.GetWebToken(),
                                        Expected = Expect.Call(Slot.GetWebToken) };
            yield return new QueryRow { Name = "GetBindMobileWebUrl", AnswerSlot = Slot.GetBindMobileWebUrl,
                                        Query = w => w.GetBindMobileWebUrl(),
                                        Expected = Expect.Call(Slot.GetBindMobileWebUrl) };
            yield return new QueryRow { Name = "GetQUrlData", AnswerSlot = Slot.GetQUrlData, Query = w => w.GetQUrlData(),
                                        Expected = Expect.Call(Slot.GetQUrlData, "0", "", "") };
            yield return new QueryRow { Name = "GetAppCommonData", AnswerSlot = Slot.GetAppCommonData,
                                        Query = w => w.GetAppCommonData(123),
                                        Expected = Expect.Call(Slot.GetAppCommonData, "123") };
            yield return new QueryRow { Name = "GetH5InfoEx", AnswerSlot = Slot.GetAppCommonData,
                                        Query = w => w.GetH5InfoEx(ulong.MaxValue),
                                        Expected = Expect.Call(Slot.GetAppCommonData, "18446744073709551615") };
            yield return new QueryRow { Name = "GetWebTokenUrl", AnswerSlot = Slot.GetWebTokenUrl,
                                        Query = w => w.GetWebTokenUrl("https://b", "busi", "d1;d2"),
                                        Expected = Expect.Call(Slot.GetWebTokenUrl, "https://b", "busi", "d1;d2") };
            yield return new QueryRow { Name = "GetUnionId", AnswerSlot = Slot.GetUnionId,
                                        Query = w => w.GetUnionId(9, "dev"),
                                        Expected = Expect.Call(Slot.GetUnionId, "9", "dev") };
            yield return new QueryRow { Name = "GetUnionId, empty developer id", AnswerSlot = Slot.GetUnionId,
                                        Query = w => w.GetUnionId(9, ""), Expected = Expect.Call(Slot.GetUnionId, "9", "") };
            yield return new QueryRow { Name = "GetUnionId, absent developer id", AnswerSlot = Slot.GetUnionId,
                                        Query = w => w.GetUnionId(9, null), Expected = Expect.Call(Slot.GetUnionId, "9", "") };
        }
    }

    [TestFixture]
    public class QueryTests : BoundWrapperFixture
    {
        private const string Answer = "answer \u00e0 la requ\u00eate \U0001F511";

        [Test]
        public void EveryTextQueryAsksItsOperationAndReturnsTheAnswer()
        {
            foreach (QueryRow row in QueryRow.All())
            {
                SdkDouble.SetTextResult(row.AnswerSlot, Answer);
                Mark();
                Assert.AreEqual(Answer, row.Query(Wrapper), row.Name);
                CollectionAssert.AreEqual(new[] { row.Expected }, Calls(), row.Name);
                SdkDouble.SetTextResult(row.AnswerSlot, "");
                Assert.AreEqual("", row.Query(Wrapper), row.Name + ": an empty answer is the empty string, not null");
            }
        }

        [Test]
        public void LongAnswerIsCopiedWhole()
        {
            string answer = new string('u', 100000) + "\U0001F511";
            SdkDouble.SetTextResult(Slot.GetWebToken, answer);
            Assert.AreEqual(answer, Wrapper.GetWebToken());
        }

        [Test]
        public void WebTokenUrlNeedsEveryArgument()
        {
            SdkDouble.SetTextResult(Slot.GetWebTokenUrl, "url");
            Assert.AreEqual("", Wrapper.GetWebTokenUrl("b", "", "d"));
            Assert.AreEqual("", Wrapper.GetWebTokenUrl(null, "i", "d"));
            Assert.AreEqual("", Wrapper.GetWebTokenUrl("b", "i", null));
            CollectionAssert.IsEmpty(Calls());
            Assert.AreEqual("url", Wrapper.GetWebTokenUrl("b", "i", "d"));
        }

        [Test]
        public void OneTimePassword()
        {
            Assert.IsNull(Wrapper.GetOTP(), "the SDK has none");
            SdkDouble.SetOtp(true, 3, "otp-text");
            TokenPair otp = Wrapper.GetOTP();
            Assert.IsNotNull(otp);
            Assert.AreEqual(3, otp.TokenType);
            Assert.AreEqual("otp-text", otp.Token);
            SdkDouble.SetOtp(true, -7, "");
            otp = Wrapper.GetOTP();
            Assert.AreEqual(-7, otp.TokenType);
            Assert.AreEqual("", otp.Token);
            CollectionAssert.AreEqual(new[]
            {
                Expect.Call(Slot.GetOTP, "5060"), Expect.Call(Slot.GetOTP, "5060"), Expect.Call(Slot.GetOTP, "5060"),
            }, Calls());
        }

        [TestCase(0, "ignored", "")]
        [TestCase(5, "token", "token")]
        [TestCase(3, "token", "tok")]
        [TestCase(5, "to\0en", "to")]
        [TestCase(-1, "token", "")]
        public void OnceLoginToken(int count, string bytes, string expected)
        {
            SdkDouble.SetOnceToken(count, bytes);
            Assert.AreEqual(expected, Wrapper.GetOnceLoginToken());
            CollectionAssert.AreEqual(new[] { Expect.Call(Slot.GetOnceLoginToken, "buffer", "2048") }, Calls());
        }

        [Test]
        public void OnceLoginTokenFillsTheWholeBuffer()
        {
            SdkDouble.SetOnceToken(5000, new string('t', 3000));
            Assert.AreEqual(new string('t', 2048), Wrapper.GetOnceLoginToken());
        }
    }

    [TestFixture]
    public class UnboundQueryTests
    {
        [SetUp]
        public void ScriptAnswers()
        {
            SdkDouble.Reset();
            SdkDouble.SetOtp(true, 3, "otp");
            SdkDouble.SetOnceToken(5, "token");
            foreach (QueryRow row in QueryRow.All())
                SdkDouble.SetTextResult(row.AnswerSlot, "answer");
        }

        [TearDown]
        public void ResetDouble()
        {
            SdkDouble.Reset();
        }

        private static void AssertFallbacks(LoginWrapper wrapper)
        {
            foreach (QueryRow row in QueryRow.All())
                Assert.AreEqual("", row.Query(wrapper), row.Name);
            Assert.IsNull(wrapper.GetOTP());
            Assert.AreEqual("", wrapper.GetOnceLoginToken());
        }

        [Test]
        public void QueriesBeforeInitReturnTheirFallbacks()
        {
            using (var wrapper = new LoginWrapper())
            {
                AssertFallbacks(wrapper);
                CollectionAssert.IsEmpty(SdkDouble.Calls());
            }
        }

        [Test]
        public void QueriesAfterUnbindReturnTheirFallbacks()
        {
            using (var wrapper = new LoginWrapper())
            {
                Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
                Assert.AreEqual("answer", wrapper.GetWebToken());
                wrapper.Unbind();
                int mark = SdkDouble.sdkdouble_call_count();
                AssertFallbacks(wrapper);
                Assert.AreEqual(mark, SdkDouble.sdkdouble_call_count());
            }
        }

        [Test]
        public void QueriesAfterDisposeThrow()
        {
            var wrapper = new LoginWrapper();
            Assert.IsTrue(wrapper.InitWrapper("1.0", "appid", "appkey", false, false));
            wrapper.Dispose();
            foreach (QueryRow row in QueryRow.All())
                Assert.Throws<ObjectDisposedException>(() => row.Query(wrapper), row.Name);
            Assert.Throws<ObjectDisposedException>(() => wrapper.GetOTP());
        }
    }
}
