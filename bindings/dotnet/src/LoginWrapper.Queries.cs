// LoginWrapper's queries: each asks the SDK on the calling thread and returns
// a .NET copy of the answer; "" (or a null TokenPair) when unbound or when
// the SDK has no answer. A failure inside the bridge or the SDK throws: the
// bridge's empty answer then is no answer.
using System;

namespace ZemLogin
{
    public sealed unsafe partial class LoginWrapper
    {
        /// <summary>The one-time password.</summary>
        /// <returns>Null when unbound or when the SDK has none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public TokenPair? GetOTP()
        {
            NativeTokenPair pair;
            int present;
            using (BridgeCall call = m_handle.Enter())
            {
                present = NativeMethods.zemlogin_get_otp(call.Wrapper, &pair);
                call.ThrowIfFailed();  // the pair is zeroed then: nothing to free
            }
            string token = HostText.TakeQueryResult(pair.Token, pair.TokenLength);
            return present != 0 ? new TokenPair(pair.TokenType, token) : null;
        }

        /// <summary>The token for the operator's web pages.</summary>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetWebToken()
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            return HostText.TakeQueryResult(
                call.Checked(NativeMethods.zemlogin_get_web_token(call.Wrapper, &length)), length);
        }

        /// <summary>The address of the page that binds a mobile number to the account.</summary>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetBindMobileWebUrl()
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            return HostText.TakeQueryResult(
                call.Checked(NativeMethods.zemlogin_get_bind_mobile_web_url(call.Wrapper, &length)), length);
        }

        /// <summary>The SDK's URL data.</summary>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetQUrlData()
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            return HostText.TakeQueryResult(
                call.Checked(NativeMethods.zemlogin_get_q_url_data(call.Wrapper, &length)), length);
        }

        /// <summary>The application's common data for an account (a JSON text).</summary>
        /// <param name="uid">The account.</param>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetAppCommonData(ulong uid)
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            return HostText.TakeQueryResult(
                call.Checked(NativeMethods.zemlogin_get_app_common_data(call.Wrapper, uid, &length)), length);
        }

        /// <summary>The H5 information of an account: the same SDK call as <see cref="GetAppCommonData"/>.</summary>
        /// <param name="uid">The account.</param>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetH5InfoEx(ulong uid)
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            return HostText.TakeQueryResult(
                call.Checked(NativeMethods.zemlogin_get_h5_info_ex(call.Wrapper, uid, &length)), length);
        }

        /// <summary>The address of a web page that signs the account in with its token.</summary>
        /// <param name="baseUrl">The page.</param>
        /// <param name="busiId">The business id.</param>
        /// <param name="domainList">The domains the token is for.</param>
        /// <returns>"" without asking the SDK when any argument is null or empty, or when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetWebTokenUrl(string? baseUrl, string? busiId, string? domainList)
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            fixed (char* b = baseUrl)
            fixed (char* busi = busiId)
            fixed (char* domains = domainList)
                return HostText.TakeQueryResult(
                    call.Checked(NativeMethods.zemlogin_get_web_token_url(call.Wrapper, b, HostText.Length(baseUrl), busi,
                                                                          HostText.Length(busiId), domains,
                                                                          HostText.Length(domainList), &length)),
                    length);
        }

        /// <summary>A once-token another application of this account logs in with
        /// (<see cref="LoginByOnceToken"/>); at most 2048 characters.</summary>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetOnceLoginToken()
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            return HostText.TakeQueryResult(
                call.Checked(NativeMethods.zemlogin_get_once_login_token(call.Wrapper, &length)), length);
        }

        /// <summary>The account's union id for a developer.</summary>
        /// <param name="uid">The account.</param>
        /// <param name="develperId">The developer's id (spelled as the SDK spells it).</param>
        /// <returns>"" when there is none.</returns>
        /// <exception cref="ObjectDisposedException">The wrapper was disposed.</exception>
        /// <exception cref="BridgeFailureException">The bridge or the SDK failed inside the query.</exception>
        /// <exception cref="OutOfMemoryException">Memory ran out inside the query.</exception>
        public string GetUnionId(ulong uid, string? develperId)
        {
            nuint length;
            using BridgeCall call = m_handle.Enter();
            fixed (char* developer = develperId)
                return HostText.TakeQueryResult(
                    call.Checked(NativeMethods.zemlogin_get_union_id(call.Wrapper, uid, developer,
                                                                     HostText.Length(develperId), &length)),
                    length);
        }
    }
}
