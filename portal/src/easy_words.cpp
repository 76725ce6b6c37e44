#include "easy_words.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace portal {
namespace {

// 64 words a language's young readers know, without letters a keyboard of another country lacks.
using Words = std::array<const char*, 64>;

constexpr Words ENGLISH = {
    "apple", "bear",  "bird", "boat",  "book", "cake",  "cat",   "cloud", "corn", "cow",   "desk",
    "dog",   "drum",  "duck", "egg",   "fish", "flag",  "frog",  "goat",  "hat",  "hill",  "horse",
    "kite",  "lake",  "lamp", "leaf",  "lion", "moon",  "mouse", "nest",  "owl",  "pear",  "pig",
    "pond",  "rain",  "ring", "river", "rock", "rose",  "sand",  "seal",  "ship", "shoe",  "snow",
    "sock",  "star",  "sun",  "swan",  "tent", "tiger", "toad",  "tree",  "wave", "whale", "wind",
    "wolf",  "zebra", "bell", "coat",  "fox",  "milk",  "nut",   "ball",  "bread"};

constexpr Words GERMAN = {
    "apfel",  "vogel", "boot",  "buch",  "kuchen", "katze",  "wolke", "mais",  "kuh",   "tisch",
    "hund",   "ente",  "fisch", "fahne", "frosch", "ziege",  "hut",   "berg",  "pferd", "see",
    "lampe",  "blatt", "mond",  "maus",  "nest",   "eule",   "birne", "teich", "regen", "ring",
    "fluss",  "stein", "rose",  "sand",  "robbe",  "schiff", "schuh", "socke", "stern", "sonne",
    "schwan", "zelt",  "tiger", "baum",  "welle",  "wal",    "wind",  "wolf",  "zebra", "glocke",
    "mantel", "fuchs", "milch", "nuss",  "ball",   "brot",   "hase",  "insel", "kerze", "nase",
    "pilz",   "rabe",  "wurm",  "zug"};

constexpr Words CROATIAN = {
    "jabuka", "medvjed", "ptica",    "brod",   "knjiga",  "torta",   "oblak",   "krava",
    "stol",   "pas",     "bubanj",   "patka",  "jaje",    "riba",    "zastava", "koza",
    "brdo",   "konj",    "zmaj",     "jezero", "lampa",   "list",    "lav",     "mjesec",
    "sova",   "svinja",  "prsten",   "rijeka", "stijena", "pijesak", "tuljan",  "lada",
    "cipela", "snijeg",  "zvijezda", "sunce",  "labud",   "tigar",   "drvo",    "val",
    "kit",    "vjetar",  "vuk",      "zebra",  "zvono",   "kaput",   "lisica",  "mlijeko",
    "orah",   "lopta",   "kruh",     "sir",    "limun",   "nos",     "oko",     "ruka",
    "noga",   "kapa",    "vlak",     "auto",   "more",    "otok",    "grad",    "cesta"};

constexpr Words BASQUE = {
    "sagar",  "hartz",  "txori",  "txalupa", "liburu",  "opil",   "katu",    "hodei",
    "arto",   "behi",   "mahai",  "txakur",  "danbor",  "ahate",  "arrain",  "igel",
    "ahuntz", "txapel", "mendi",  "zaldi",   "kometa",  "laku",   "hosto",   "lehoi",
    "ilargi", "sagu",   "habia",  "hontz",   "udare",   "txerri", "euri",    "eraztun",
    "ibai",   "harri",  "arrosa", "harea",   "ontzi",   "zapata", "elur",    "izar",
    "eguzki", "denda",  "tigre",  "apo",     "zuhaitz", "olatu",  "balea",   "haize",
    "otso",   "zebra",  "kanpai", "beroki",  "azeri",   "esne",   "intxaur", "baloi",
    "ogi",    "gazta",  "limoi",  "sudur",   "begi",    "esku",   "oin",     "itsaso"};

constexpr Words SPANISH = {
    "manzana", "oso",    "gato",   "nube",    "vaca",     "mesa",  "perro", "tambor",
    "pato",    "huevo",  "pez",    "bandera", "rana",     "cabra", "gorro", "colina",
    "caballo", "cometa", "lago",   "hoja",    "luna",     "nido",  "pera",  "cerdo",
    "charco",  "lluvia", "anillo", "mar",     "roca",     "rosa",  "arena", "foca",
    "nave",    "zapato", "nieve",  "media",   "estrella", "sol",   "cisne", "tienda",
    "tigre",   "sapo",   "ola",    "ballena", "viento",   "lobo",  "cebra", "campana",
    "abrigo",  "zorro",  "leche",  "nuez",    "pelota",   "queso", "pan",   "uva",
    "fresa",   "torre",  "casa",   "playa",   "flor",     "isla",  "barco", "tren"};

const Words& words_of(std::string_view language) {
    if (language == "DE") return GERMAN;
    if (language == "HR") return CROATIAN;
    if (language == "BAQ") return BASQUE;
    if (language == "ES") return SPANISH;
    return ENGLISH;
}

}  // namespace

bool has_easy_words(std::string_view language) {
    return language == "EN" || language == "DE" || language == "HR" || language == "BAQ" ||
           language == "ES";
}

std::string easy_password(std::string_view language) {
    if (sodium_init() < 0) return {};
    const Words& words = words_of(language);
    std::string password;
    for (int i = 0; i < 3; ++i) {
        password += words[randombytes_uniform(static_cast<std::uint32_t>(words.size()))];
        password += '-';
    }
    // 2-9: no 0 or 1 to mistake for a letter.
    password += static_cast<char>('2' + randombytes_uniform(8));
    return password;
}

}  // namespace portal
