#include "RulesFixture.h"

#include "data/RecordSet.h"

#include <cmath>

using namespace az;
using aztest::RulesFixture;
using aztest::Values;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct PersonRules : RulesFixture {
    qint64 postPerson(const Values &values)
    {
        auto &k = set("Kisi");
        k.insert();
        fill(k, values);
        return k.integer(S("KISI_ID"));
    }
};

} // namespace

TEST_F(PersonRules, AddressDefaultsToTheWorkAreasVillageAndDistrict)
{
    db().execute(S("UPDATE YERLESIM SET MAH_KOY = 'Çamlık', ILCE = 'Merkez'"));
    const qint64 a = postPerson({{S("AD"), S("Veli")}, {S("SOYAD"), S("Kaya")}});
    const qint64 b = postPerson({{S("AD"), S("Ali")}, {S("ADRES"), S("Cami Sok. 3")}});
    EXPECT_EQ(q(S("SELECT ADRES FROM KISI WHERE KISI_ID = ?"), {a}).toString(), S("Çamlık / Merkez"));
    EXPECT_EQ(q(S("SELECT ADRES FROM KISI WHERE KISI_ID = ?"), {b}).toString(), S("Cami Sok. 3"));
}

TEST_F(PersonRules, AnIdentityNumberBelongsToOnePerson)
{
    const qint64 first = postPerson({{S("AD"), S("Ahmet")}, {S("SOYAD"), S("Yılmaz")}, {S("BABAAD"), S("Hasan")},
                                     {S("TC_KIMLIK_NO"), S("12345678901")}});
    const qint64 second = postPerson({{S("AD"), S("Mehmet")}, {S("TC_KIMLIK_NO"), S("22345678901")}});
    const QString refusal = S("Bu TC Kimlik No Daha Önce Ahmet Yılmaz Hasan adına kaydedilmiştir.");
    const int persons = count(S("SELECT count(*) FROM KISI"));

    // A new person with a number already used is not saved.
    auto &k = set("Kisi");
    k.insert();
    k.setValue(S("AD"), S("Başka"));
    k.setValue(S("TC_KIMLIK_NO"), S("12345678901"));
    EXPECT_THROW(k.post(), data::Abort);
    EXPECT_EQ(warnings(), QStringList{refusal});
    EXPECT_EQ(k.state(), data::State::Browse);
    EXPECT_EQ(count(S("SELECT count(*) FROM KISI")), persons);

    // Nor may an edit move another person onto it.
    prompter.clear();
    ASSERT_TRUE(k.locate({S("KISI_ID")}, {second}));
    k.edit();
    k.setValue(S("TC_KIMLIK_NO"), S("12345678901"));
    EXPECT_THROW(k.post(), data::Abort);
    EXPECT_EQ(warnings(), QStringList{refusal});
    k.cancel();
    EXPECT_EQ(q(S("SELECT TC_KIMLIK_NO FROM KISI WHERE KISI_ID = ?"), {second}).toString(), S("22345678901"));

    // A person keeps his own number through an edit.
    prompter.clear();
    ASSERT_TRUE(k.locate({S("KISI_ID")}, {first}));
    k.edit();
    fill(k, {{S("TEL"), S("555")}});
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(PersonRules, APersonCreatedWhileEnteringAnOwnerBecomesThatOwner)
{
    const qint64 parcel = postParcel({{S("ADA"), 1}, {S("PARSEL"), 1}});
    const qint64 earlier = person(S("Eski"), S("Kişi"));
    goToParcel(parcel);
    auto &malik = set("Malik");
    malik.insert();
    malik.setValue(S("PAY"), 1);

    // Editing an existing person does not touch the owner row being entered.
    auto &k = set("Kisi");
    ASSERT_TRUE(k.locate({S("KISI_ID")}, {earlier}));
    k.edit();
    fill(k, {{S("TEL"), S("1")}});
    EXPECT_TRUE(malik.isNull(S("KISI_ID")));

    const qint64 created = postPerson({{S("AD"), S("Yeni")}, {S("SOYAD"), S("Malik")}});
    // A person with a higher id, added behind the module's back, must not be taken instead.
    person(S("Sonra"), S("Eklenen"));
    EXPECT_EQ(malik.integer(S("KISI_ID")), created);
    malik.post();
    EXPECT_EQ(q(S("SELECT KISI_ID FROM MALIK WHERE PARSEL_ID = ?"), {parcel}).toLongLong(), created);
}

TEST_F(PersonRules, PersonsInUseAndTheTreasuryCannotBeDeleted)
{
    const qint64 owner = person(S("Veli"), S("Kaya"));
    const qint64 user = person(S("Kullanan"), S("Kişi"));
    const qint64 unused = person(S("Boş"), S("Kişi"));
    const qint64 parcel = postParcel({{S("ADA"), 1}, {S("PARSEL"), 1}, {S("KULLANICI"), user}});
    postOwner(parcel, owner, 1);
    db().execute(S("INSERT INTO MUHTAR (KISI_ID) VALUES (?)"), {owner});
    prompter.clear();

    auto &k = set("Kisi");
    struct Case {
        qint64 id;
        const char *message;  // nullptr: deleted
    };
    const Case cases[] = {
        {1, "1 numaralı kişi kaydı (Hazine) silinemez!"},
        {owner, "Bu kişi silinemez; şu kayıtlarda kullanılıyor: malik, muhtar listesi."},
        {user, "Bu kişi silinemez; şu kayıtlarda kullanılıyor: parsel kullanıcısı."},
        {unused, nullptr},
    };
    for (const Case &c : cases) {
        prompter.clear();
        ASSERT_TRUE(k.locate({S("KISI_ID")}, {c.id}));
        if (c.message) {
            EXPECT_THROW(k.remove(), data::Abort);
            EXPECT_EQ(warnings(), QStringList{S(c.message)});
        } else {
            k.remove();
            EXPECT_TRUE(warnings().isEmpty());
        }
        EXPECT_EQ(count(S("SELECT count(*) FROM KISI WHERE KISI_ID = ?"), {c.id}), c.message ? 1 : 0);
    }
}

TEST(ShareValue, FractionsAreReadAndRoundedToTenDecimals)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1/3", 0.3333333333}, {"3/8", 0.375},     {" 2 / 3 ", 0.6666666667}, {"1/1", 1.0},
        {"TAM", std::nullopt}, {"1/0", std::nullopt}, {"a/b", std::nullopt},  {"/4", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> v = rules::fractionValue(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v)
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
    }
}

TEST_F(PersonRules, ShareCodeValuesFollowTheirFractions)
{
    auto &pay = set("Kod_Pay");
    pay.insert();
    fill(pay, {{S("ADI"), S("1/13")}, {S("DEGER"), 9}});
    EXPECT_DOUBLE_EQ(q(S("SELECT DEGER FROM KOD_PAY WHERE ADI = '1/13'")).toDouble(), 0.0769230769);
    pay.insert();
    fill(pay, {{S("ADI"), S("HAZİNE")}, {S("DEGER"), 1}});
    EXPECT_DOUBLE_EQ(q(S("SELECT DEGER FROM KOD_PAY WHERE ADI = 'HAZİNE'")).toDouble(), 1.0);

    // Opening a project puts every fraction's value right; unreadable ones keep theirs.
    db().execute(S("UPDATE KOD_PAY SET DEGER = 0.49 WHERE ADI = '1/2'"));
    db().execute(S("INSERT INTO KOD_PAY (ADI, DEGER) VALUES ('5/0', 7)"));
    dm.openProject(path);
    EXPECT_DOUBLE_EQ(q(S("SELECT DEGER FROM KOD_PAY WHERE ADI = '1/2'")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(q(S("SELECT DEGER FROM KOD_PAY WHERE ADI = '5/0'")).toDouble(), 7.0);
    ASSERT_TRUE(set("Kod_Pay").locate({S("ADI")}, {S("1/2")}));
    EXPECT_DOUBLE_EQ(set("Kod_Pay").real(S("DEGER")), 0.5);
}
