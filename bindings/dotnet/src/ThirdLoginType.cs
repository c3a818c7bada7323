// The outside account providers, numbered as the SDK numbers them.
namespace ZemLogin
{
    /// <summary>Outside account providers; values 6 to 19 have no name and are passed on too.</summary>
    public enum ThirdLoginType
    {
        /// <summary>Google.</summary>
        quonThirdLoginGG = 0,
        /// <summary>Facebook.</summary>
        quonThirdLoginFB = 1,
        /// <summary>Twitter.</summary>
        quonThirdLoginTW = 2,
        /// <summary>WeChat.</summary>
        quonThirdLoginWX = 3,
        /// <summary>QQ.</summary>
        quonThirdLoginQQ = 4,
        /// <summary>Weibo.</summary>
        quonThirdLoginWB = 5,
        /// <summary>The operator's own accounts (spelled as the SDK spells it).</summary>
        quonThridLoginVQ = 20,
    }
}
