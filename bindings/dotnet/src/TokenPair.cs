// The one-time password a query hands back.
namespace ZemLogin
{
    /// <summary>The one-time password returned by <see cref="LoginWrapper.GetOTP"/>.</summary>
    public sealed class TokenPair
    {
        /// <summary>A pair of the SDK's type number and the token text.</summary>
        /// <param name="tokenType">The SDK's type number of the token.</param>
        /// <param name="token">The token text.</param>
        public TokenPair(int tokenType, string token)
        {
            TokenType = tokenType;
            Token = token;
        }

        /// <summary>The SDK's type number of the token, passed on unchanged.</summary>
        public int TokenType { get; }

        /// <summary>The token text (the C++ API's <c>sToken</c>); "" when the SDK's record held none.</summary>
        public string Token { get; }
    }
}
