// Writes the demo raw file: customers of a retailer in fixed columns, drawn from five customer
// groups so that a map finds structure, with the flaws real exports have (blank fields,
// unreadable entries, a few impossible values) so that the filters have work to do.
//
// Only integer arithmetic and IEEE basic operations are used, so the file is the same byte for
// byte on every machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Random {
    std::uint64_t State;
    std::uint64_t Next() {
        // xorshift64*: small, fast and fully specified.
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return State * 2685821657736338717ULL;
    }
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Sum of twelve uniforms: close enough to a normal draw for demo data, and exact to repeat.
    double Normal(double mean, double sd) {
        double s = 0;
        for (int i = 0; i < 12; ++i)
            s += Uniform();
        return mean + (s - 6.0) * sd;
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
};

struct Group {
    const char* Name;
    int Weight;
    double Age, AgeSd, Income, IncomeSd, Spend, SpendSd, Visits, VisitsSd, Tenure, TenureSd;
    int RegionBias;
};

const Group Groups[] = {
    {"students", 20, 22, 2.5, 9000, 3000, 900, 300, 14, 4, 1.5, 1.0, 0},
    {"families", 30, 38, 5, 52000, 9000, 4200, 900, 9, 3, 7, 3, 1},
    {"professionals", 20, 34, 6, 95000, 15000, 6800, 1500, 5, 2, 4, 2, 2},
    {"retirees", 15, 69, 5, 31000, 7000, 2100, 600, 7, 2, 18, 5, 3},
    {"bargain", 15, 45, 10, 41000, 10000, 700, 250, 21, 5, 10, 4, 4},
};
const char* Regions[] = {"North", "South", "East", "West", "Central"};

std::string Field(const std::string& text, int width) {
    if (int(text.size()) >= width)
        return text.substr(0, std::size_t(width));
    return std::string(std::size_t(width) - text.size(), ' ') + text;
}

std::string Number(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.dat [records]\n", argv[0]);
        return 2;
    }
    const int records = argc > 2 ? std::atoi(argv[2]) : 5000;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    Random random{0x9E3779B97F4A7C15ULL};
    for (int id = 1; id <= records; ++id) {
        int pick = random.Below(100);
        const Group* g = &Groups[0];
        for (const Group& candidate : Groups) {
            if (pick < candidate.Weight) {
                g = &candidate;
                break;
            }
            pick -= candidate.Weight;
        }
        int age = int(random.Normal(g->Age, g->AgeSd));
        if (age < 18)
            age = 18;
        double income = random.Normal(g->Income, g->IncomeSd);
        if (income < 0)
            income = 0;
        double spend = random.Normal(g->Spend, g->SpendSd);
        if (spend < 10)
            spend = 10;
        int visits = int(random.Normal(g->Visits, g->VisitsSd));
        if (visits < 0)
            visits = 0;
        double tenure = random.Normal(g->Tenure, g->TenureSd);
        if (tenure < 0)
            tenure = 0;
        int region = random.Below(10) < 6 ? g->RegionBias : random.Below(5);

        std::string ageText = std::to_string(age);
        std::string incomeText = Number(income, 2);
        std::string spendText = Number(spend, 2);
        std::string visitsText = std::to_string(visits);
        std::string tenureText = Number(tenure, 1);
        // The flaws of a real export.
        int flaw = random.Below(1000);
        if (flaw < 15)
            incomeText = "";  // not given
        else if (flaw < 20)
            incomeText = "-1.00";  // the old system's "unknown"
        else if (flaw < 25)
            spendText = Number(spend * 40 + 150000, 2);  // a bulk order
        else if (flaw < 30)
            ageText = "n/a";
        else if (flaw < 38)
            visitsText = "";

        std::string line = Field(std::to_string(id), 8) + Field(ageText, 4) +
                           Field(incomeText, 12) + Field(spendText, 12) + Field(visitsText, 6) +
                           Field(tenureText, 8) + "  " + Regions[region];
        line.resize(62, ' ');
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fclose(out);
    return 0;
}
