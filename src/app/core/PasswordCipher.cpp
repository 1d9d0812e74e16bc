/*
 * Encodes text with a substitution whose rotors turn after every character: a character found at
 * some position in the first rotor string becomes the character at that position in the second,
 * and rotors 1 and 2 take turns stepping. Each call builds Rotors afresh from the fixed tables.
 * DecodeText replays all of EncodeText's turns, then walks back from the last character, undoing
 * one turn before mapping each character from the second rotor to the first.
 */
#include "app/core/PasswordCipher.h"

#include <array>

namespace app {

namespace {

constexpr int kTableCount = 20;
constexpr int kRotorCount = 2;

// Our own tables: permutations of the printable ASCII characters without the double quote, drawn once
// with a seeded shuffle and fixed here. Only the first two take part while two rotors are in use.
const char16_t* const kTables[kTableCount] = {
    uR"(EDiby`TSFK]BmqQO ;#I&w2@>'^!_vR7f{1CdaA-kWNh[\|Y94e3JV~XsP}MZ=5p:<tlrn.x)8Uczjo/0$u(gG+6?%*LH,)",
    uR"(@3~%Zy`#98q;4J*$H KP=m'b}:iI>2)^cXuESro.{hkfa,L!VM-0vd+_1t6(eg<QOxlCYw[Dj5RGF&?W\/]7UpTz|ABnsN)",
    uR"(Gp30Ed(+Mu-&{D>o<Bz9UT\@/A:CL^5RF4O$ wxniJ|Vtr]qlK[#7;b1`hY)%ame*N!H,WP2?.g=f6S~Xj8'Q_vyIZc}sk)",
    uR"(:#;51.,sCvZK6I{4qHlY+i}PmQL/'8D*9y%r&fe]abdRk>ctTUWV3`-GXh[No$Enpu7 z?\2=xj^S!g)|J@0(<FA~OBM_w)",
    uR"(2X{4i1Blh'[<!Nk]ogC)y;.M_U}eb&s5wfr3J(/VQtALj*amO9P8Yu^@Rq-Kz|p~= >`FD6SGH0+EI:xZ$,T\cvWn#7%d?)",
    uR"(A:LP#14M>G;O_*J=cvw|QrE<!CsuT~+{57D.&^dl %,k]eoBxY\m(9@XI3-NFgyzSZnKaV8t0`pb6i[}UHR)'qWh$j?/2f)",
    uR"(0`6&5a{3fm9H_L@eC?QylK1Ujb8x)nW :wXRTsYd(~B-cP!2Zq;.'+^V>h}p<ES*OtMFJ4N=%Ikg|v],\[A#/7zGor$iuD)",
    uR"('e0!3yI2~M8i;nCU(1h{g>BWK:]N*moa VG6cxrATF^,H&X5b=jD.49s`ZY%@_l}|+dSzwvREJ7fqt[$O?\L)/-kPpQu<#)",
    uR"(7a4[rL`5VEG~j{dQ.$qb;uYDoT+c-C?X:<&8!2MsP_)1x'hOetUSwy\vizNfHZl3k6F>*K]0gmR=/p(AJ#|I,9^}W%n@B )",
    uR"(pf5jH9&8ntxZ}m\E0|XA `YS1q-'u!_$b*[;{%@<7h6Bz+2MLVJRvF4kUIai.#(>WTlNsyw:3oKQ~OGc/,C?]Dd=e^gPr))",
    uR"(}8$^ZU!eGDP*['C]a2-0#j5(_K`tHz?hgnX)>,LpW3BJSdckNF<|MQ;.sm: =R/@qv6O1Aob9{+Eu~Vli7wT&Y4y\x%Ifr)",
    uR"(QTg}K~`N&vOrtq/ dcHy!A,f%p2sM$R{zl7\iE53ZX=WD+Ih1b@9_#[L;(m<'B?oVuY:j0nU8w>P46exC.|J^)ka]G*S-F)",
    uR"(_L)xWhKa'*l:TX[+d^Et.zZqu%}4<Bbcv,njprwOs5?]Y2e$`;3>@/Cm&o{g1k9GR|P(0y\ V7!JQH=MND6UF8IiS~-#Af)",
    uR"(rmFy1<h&32$:wNq~H0zQWj)dJK6V4C-/|DeuTg>@b}X`!=S*cLUlO8. ]+xsif#I_'[vBPA,^RnMo5Y(9?kZ7E{tpG;%a\)",
    uR"(v=fH+?5aY_G^hdy)`spB$z[xI}#3iQVMAl|@/N<FgWoT8CkX'U6!-4qrut.w;m %7(L]ePRc1~>92O,ZSnjDK&JE\*0b:{)",
    uR"('#1SA@3.&`clfgYKypst/CE>:X4L)2(a;5n*v9TM~Hw^oq$RZO-8|+]<\bPVG?FWhm7[D60e={N%zI!k,}ujBrdxi UQJ_)",
    uR"(Dj2W:e>7av'wzO-@dq+_{0Y(?M&BC cnfPg#,*JkNH[iVZ4=9/\str}8R<~%LpbUKmA$;y3QFE^hX|`6S!]u1TIxG)5o.l)",
    uR"(-x`k.?86Q3Ry!*SqeV'{hJY$jguFbi(%Zz^+]9Xms42EPL:IUv/|[1KC>w5f}WNA0D\= @dtn;Mp,rca#HBl7G~_<O&oT))",
    uR"(H^NfCj]i|)?9&1!(/WROVBDuM8'}Fm@:x5r;`gKZ=vtzX*q>yl3_o~.w0PpcJdSbe +$hs-I4aLk7Y[U,6%T#2G<EAQ{n\)",
    uR"(a'Z(&#dwjVzIc6+`sOK >73LtSB95r=8,oyg_R{;/<G:-|n1q}peNYvPxAW!?u^\*b4@2.)M$%iCHEkThJ[lD~XFfmQ0]U)",
};

// These keep their place unchanged: the tables hold no double quote, and line breaks stay where
// they were.
bool passesThrough(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('"');
}

class Rotors
{
public:
    // Every rotor starts at its table, so each call begins from the same positions.
    Rotors()
    {
        for (int k = 0; k < kTableCount; ++k)
            m_rotor[k] = QString::fromUtf16(kTables[k]);
    }

    // Rotor numbers are 1-based: odd rotors turn left, even ones right.
    void step(int rotor)
    {
        // Turning shifts the whole string by one place: left takes the first character to the end,
        // right takes the last to the front.
        QString& r = m_rotor[rotor - 1];
        if (rotor % 2 == 1)
            r = r.mid(1) + r.at(0);
        else
            r = r.right(1) + r.left(r.size() - 1);
    }

    // The exact inverse of step for the same rotor, so step then stepBack restores the string.
    void stepBack(int rotor)
    {
        QString& r = m_rotor[rotor - 1];
        if (rotor % 2 == 1)
            r = r.right(1) + r.left(r.size() - 1);
        else
            r = r.mid(1) + r.at(0);
    }

    QChar forward(QChar c) const
    {
        for (int first = 1; first < kRotorCount; first += 2) {
            // A character missing from the rotor is returned as it is.
            const qsizetype p = m_rotor[first - 1].indexOf(c);
            if (p < 0)
                return c;
            c = m_rotor[first].at(p);
        }
        return c;
    }

    QChar backward(QChar c) const
    {
        // Finds the highest odd rotor that has a partner (1 with two rotors), so the pairs are
        // undone in reverse order.
        int last = 1;
        while (last + 2 < kRotorCount)
            last += 2;
        for (int first = last; first >= 1; first -= 2) {
            const qsizetype p = m_rotor[first].indexOf(c);
            if (p < 0)
                return c;
            c = m_rotor[first - 1].at(p);
        }
        return c;
    }

private:
    std::array<QString, kTableCount> m_rotor;
};

int nextRotor(int current)
{
    return current == kRotorCount ? 1 : current + 1;
}

int previousRotor(int current)
{
    return current == 1 ? kRotorCount : current - 1;
}

} // namespace

QString EncodeText(const QString& text)
{
    Rotors rotors;
    int current = 1;
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // The rotor turns after each character, also after one that passes through, so the rotor
        // positions depend only on how many characters came before.
        result.append(passesThrough(c) ? c : rotors.forward(c));
        rotors.step(current);
        current = nextRotor(current);
    }
    return result;
}

QString DecodeText(const QString& text)
{
    Rotors rotors;
    int current = 1;
    // Brings the rotors to where EncodeText left them after text.size() characters.
    for (qsizetype i = 0; i < text.size(); ++i) {
        rotors.step(current);
        current = nextRotor(current);
    }
    QString result(text.size(), QChar());
    // For "ab", encoding turned rotor 1 after 'a' and rotor 2 after 'b', leaving current at 1.
    // Here i=1 turns rotor 2 back before decoding 'b', then i=0 turns rotor 1 back before 'a'.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        current = previousRotor(current);
        rotors.stepBack(current);
        const QChar c = text.at(i);
        result[i] = passesThrough(c) ? c : rotors.backward(c);
    }
    return result;
}

} // namespace app
