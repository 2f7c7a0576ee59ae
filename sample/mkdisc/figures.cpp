/*
 * Makes up business statistics from per-sector rates, an industry's share of its sector and seeded
 * noise. The Figures constructor works out every NAICS 2002 code's share once. measures then
 * scales an area's population by the sector's rates and that share. Each random stream is seeded
 * by a string built from the seed, the area and the code, so nothing carries over between calls.
 */
#include "figures.h"

#include "random.h"

#include <QMap>
#include <cmath>

namespace nelbo::mkdisc {

namespace {

// Rates are keyed by two-digit sector; ratesOf works out the all-sectors total "00" from them.
struct SectorRates {
    double establishmentsPerThousand; // establishments per 1,000 residents
    double employeesPerEstablishment;
    double payPerEmployee;            // $1,000 a year
    double receiptsPerEmployee;       // $1,000 a year
};

const QMap<QString, SectorRates>& sectorRates()
{
    static const QMap<QString, SectorRates> rates = {
        {QStringLiteral("11"), {0.10, 7, 28, 120}},   {QStringLiteral("21"), {0.09, 20, 55, 450}},
        {QStringLiteral("22"), {0.06, 45, 70, 900}},  {QStringLiteral("23"), {2.40, 9, 40, 150}},
        {QStringLiteral("31"), {1.20, 40, 42, 270}},  {QStringLiteral("42"), {1.50, 13, 50, 1200}},
        {QStringLiteral("44"), {3.90, 13, 22, 200}},  {QStringLiteral("48"), {0.60, 19, 36, 140}},
        {QStringLiteral("51"), {0.50, 23, 55, 250}},  {QStringLiteral("52"), {1.60, 13, 60, 450}},
        {QStringLiteral("53"), {1.20, 5, 34, 180}},   {QStringLiteral("54"), {2.70, 10, 60, 110}},
        {QStringLiteral("55"), {0.17, 60, 75, 150}},  {QStringLiteral("56"), {1.20, 24, 25, 70}},
        {QStringLiteral("61"), {0.20, 20, 30, 60}},   {QStringLiteral("62"), {2.00, 20, 36, 80}},
        {QStringLiteral("71"), {0.40, 15, 22, 70}},   {QStringLiteral("72"), {1.90, 16, 14, 45}},
        {QStringLiteral("81"), {1.90, 6, 24, 70}},    {QStringLiteral("92"), {0.30, 30, 40, 0}},
        {QStringLiteral("95"), {0.05, 50, 60, 0}},    {QStringLiteral("99"), {0.05, 3, 25, 60}},
    };
    return rates;
}

SectorRates ratesOf(const QString& naics)
{
    if (naics == QLatin1String("00")) {
        // The all-sectors total: the sum of the sectors of the census.
        SectorRates total{0, 0, 0, 0};
        double employees = 0, payroll = 0, receipts = 0;
        for (auto it = sectorRates().cbegin(); it != sectorRates().cend(); ++it) {
            // Sectors "11" and "92" stay out of the total.
            if (it.key() == QLatin1String("11") || it.key() == QLatin1String("92"))
                continue;
            const double e = it->establishmentsPerThousand;
            total.establishmentsPerThousand += e;
            employees += e * it->employeesPerEstablishment;
            payroll += e * it->employeesPerEstablishment * it->payPerEmployee;
            receipts += e * it->employeesPerEstablishment * it->receiptsPerEmployee;
        }
        // Employment, payroll and receipts are weighted by each sector's establishments, so the
        // total's rates per establishment and per employee are weighted averages, not sums.
        total.employeesPerEstablishment = employees / total.establishmentsPerThousand;
        total.payPerEmployee = payroll / employees;
        total.receiptsPerEmployee = receipts / employees;
        return total;
    }
    // A sector missing from the table gets the default rates 0.2, 10, 30 and 100.
    return sectorRates().value(naicsSector(naics), SectorRates{0.2, 10, 30, 100});
}

} // namespace

double drivingPopulation(const Area& area)
{
    return area.pop2002 > 0 ? double(area.pop2002) : 40000.0;
}

Figures::Figures(const NaicsVintage& naics2002)
{
    // Each industry takes a share of its parent's, the siblings' weights drawn once per code.
    QHash<QString, double> weight;
    QHash<QString, double> siblingSum;
    for (const NaicsCode& code : naics2002.codes()) {
        // The stream is seeded by the code alone, so each code's weight is the same in every run
        // and every file.
        const double w = Random(QStringLiteral("share ") + code.code).between(0.3, 1.7);
        weight.insert(code.code, w);
        siblingSum[code.parent] += w;
    }
    for (const NaicsCode& code : naics2002.codes()) {
        if (code.parent.isEmpty()) {
            m_share.insert(code.code, 1.0);
            continue;
        }
        // A single child carries most of its parent (a five-digit industry with one national industry).
        const double fraction = weight.value(code.code) / siblingSum.value(code.parent);
        // A parent not yet in m_share counts as 1, so shares compound only when codes() lists
        // parents before their children. An only child gets fraction w / w = 1 and so carries its
        // parent's whole share.
        m_share.insert(code.code, m_share.value(code.parent, 1.0) * fraction);
    }
}

Measures Figures::measures(const Area& area, const QString& naics, const QString& seed) const
{
    const SectorRates rates = ratesOf(naics);
    // Most of the noise is the area's in the sector, shared by the sector's industries, so that
    // industries add up (nearly) to their parents; each industry adds a little of its own.
    Random sectorRandom(seed + QLatin1Char(' ') + area.geoId + QStringLiteral(" sector ") + naicsSector(naics));
    Random random(seed + QLatin1Char(' ') + area.geoId + QLatin1Char(' ') + naics);
    const double sectorEstablishments = sectorRandom.between(0.8, 1.2);
    const double sectorSize = sectorRandom.between(0.8, 1.2);
    const double sectorPay = sectorRandom.between(0.9, 1.1);
    const double sectorReceipts = sectorRandom.between(0.85, 1.2);
    Measures m;
    const double population = drivingPopulation(area);
    // For an area with no residents and share 1 in sector "23": 40,000 / 1,000 × 2.40 = 96
    // establishments, 96 × 9 = 864 employees, 864 × 40 = 34,560 payroll and 864 × 150 = 129,600
    // receipts, each before its noise factors.
    m.establishments = population / 1000.0 * rates.establishmentsPerThousand * share(naics) * sectorEstablishments * random.between(0.97, 1.03);
    m.employees = m.establishments * rates.employeesPerEstablishment * sectorSize * random.between(0.95, 1.05);
    m.payroll = m.employees * rates.payPerEmployee * sectorPay * random.between(0.97, 1.03);
    m.receipts = m.employees * rates.receiptsPerEmployee * sectorReceipts * random.between(0.95, 1.05);
    return m;
}

} // namespace nelbo::mkdisc
