#!/usr/bin/env python3
"""Writes the five interface text tables and their key index.

This file is the one place where the interface wording lives: every row holds a
key, where it is shown, and its text in English, German, Croatian, Basque and
Spanish. Running it rewrites

    content/Localisation/gc_EN.json  gc_DE.json  gc_HR.json  gc_BAQ.json  gc_ES.json
    content/Localisation/KEYS.md

so all five tables always carry the same keys in the same order. Edit a row
here, run the script, then run check_tables.py.

The captions under the challenge slide pictures are translated texts too; they
live in slide_captions.py next to this file (tools/slides/make_slides.py draws
them under the pictures).

Usage: python3 tools/localisation/make_tables.py [--out DIR]

Key scheme: <screen>.<item>[.<detail>], ASCII lower case, digits allowed,
segments joined by dots. The first segment is the screen or in-run panel:
game, langselect, login, menu, start, hud, pause, tutorial, revival,
challenge, gameover, leaderboard.

The portal client's status messages ("Loading Your Settings...",
"Welcome back, ", "No Internet Connection!" and the rest) are fixed English
texts written by the code and are deliberately not in these tables.
"""

import argparse
import json
import os
import sys

LANGS = ("EN", "DE", "HR", "BAQ", "ES")

# Where a key is shown, used for the index only.
S_ALL = "every scene"
S_LANG = "languageSelect"
S_LOGIN = "login"
S_MENU = "menu"
S_LEVELS = "menu: level select panel"
S_SETTINGS = "menu: settings panel"
S_LANGPANEL = "menu: language panel"
S_CREDITS = "menu: credits panel"
S_START = "level: start panel"
S_HUD = "level: HUD"
S_PAUSE = "level: pause menu"
S_TUT = "level: tutorial panel"
S_REV = "level: revival overlay"
S_CHAL = "level: challenge panel"
S_OVER = "level: final-death menu"
S_BOARD = "leaderboard"

# (key, shown on, EN, DE, HR, BAQ, ES)
ROWS = [
    # The game's title, as drawn on the logos.
    ("game.title", S_ALL,
     "Planet Runner",
     "Planetenläufer",
     "Planetarni trkač",
     "Planeta Korrika",
     "Carrera Planetaria"),

    # Start-up scene: the language choice. Each language keeps its own name
    # in every table, so a player always finds their language.
    ("langselect.title", S_LANG,
     "Choose your language",
     "Wähle deine Sprache",
     "Odaberi jezik",
     "Aukeratu hizkuntza",
     "Elige tu idioma"),
    ("langselect.en", S_LANG,
     "English", "English", "English", "English", "English"),
    ("langselect.de", S_LANG,
     "Deutsch", "Deutsch", "Deutsch", "Deutsch", "Deutsch"),
    ("langselect.hr", S_LANG,
     "Hrvatski", "Hrvatski", "Hrvatski", "Hrvatski", "Hrvatski"),
    ("langselect.baq", S_LANG,
     "Euskara", "Euskara", "Euskara", "Euskara", "Euskara"),
    ("langselect.es", S_LANG,
     "Español", "Español", "Español", "Español", "Español"),
    ("langselect.loading", S_LANG,
     "Loading...",
     "Wird geladen ...",
     "Učitavanje...",
     "Kargatzen...",
     "Cargando..."),

    # Login scene.
    ("login.title", S_LOGIN,
     "Log in",
     "Anmelden",
     "Prijava",
     "Hasi saioa",
     "Iniciar sesión"),
    ("login.username", S_LOGIN,
     "User name",
     "Benutzername",
     "Korisničko ime",
     "Erabiltzaile-izena",
     "Nombre de usuario"),
    ("login.password", S_LOGIN,
     "Password",
     "Passwort",
     "Lozinka",
     "Pasahitza",
     "Contraseña"),
    ("login.button", S_LOGIN,
     "Log in",
     "Anmelden",
     "Prijavi se",
     "Sartu",
     "Entrar"),
    ("login.guest", S_LOGIN,
     "Play as guest",
     "Als Gast spielen",
     "Igraj kao gost",
     "Gonbidatu gisa sartu",
     "Jugar como invitado"),
    ("login.hint", S_LOGIN,
     "Use your school login or play as a guest.",
     "Melde dich mit deinem Schulkonto an oder spiel als Gast.",
     "Prijavi se školskim računom ili igraj kao gost.",
     "Sartu zure eskolako kontuarekin edo jokatu gonbidatu gisa.",
     "Entra con tu cuenta del colegio o juega como invitado."),
    ("login.noportal", S_LOGIN,
     "No school portal is set up on this device, so you can play as a guest.",
     "Auf diesem Gerät ist kein Schulportal eingerichtet, du kannst als Gast spielen.",
     "Na ovom uređaju nije postavljen školski portal pa možeš igrati kao gost.",
     "Gailu honetan ez dago eskolako ataririk, beraz gonbidatu gisa joka dezakezu.",
     "En este dispositivo no hay un portal del colegio, así que puedes jugar como invitado."),

    # Main menu: buttons on the main screen.
    ("menu.play", S_MENU,
     "Play",
     "Spielen",
     "Igraj",
     "Jokatu",
     "Jugar"),
    ("menu.settings", S_MENU,
     "Settings",
     "Einstellungen",
     "Postavke",
     "Ezarpenak",
     "Ajustes"),
    ("menu.language", S_MENU,
     "Language",
     "Sprache",
     "Jezik",
     "Hizkuntza",
     "Idioma"),
    ("menu.credits", S_MENU,
     "Credits",
     "Mitwirkende",
     "Autori",
     "Egileak",
     "Créditos"),
    ("menu.leaderboard", S_MENU,
     "Leaderboard",
     "Bestenliste",
     "Ljestvica",
     "Sailkapena",
     "Clasificación"),
    ("menu.logout", S_MENU,
     "Log out",
     "Abmelden",
     "Odjava",
     "Saioa itxi",
     "Cerrar sesión"),
    ("menu.back", S_MENU,
     "Back",
     "Zurück",
     "Natrag",
     "Atzera",
     "Atrás"),

    # Main menu: level select panel. Level numbers match the level scenes:
    # 1 arctic, 2 beach, 3 city, 4 home.
    ("menu.levels.title", S_LEVELS,
     "Choose a level",
     "Wähle ein Level",
     "Odaberi razinu",
     "Aukeratu maila",
     "Elige un nivel"),
    ("menu.level1.name", S_LEVELS,
     "Arctic", "Arktis", "Arktik", "Artikoa", "Ártico"),
    ("menu.level1.about", S_LEVELS,
     "Climate and melting ice",
     "Klima und schmelzendes Eis",
     "Klima i otapanje leda",
     "Klima eta izotzaren urtzea",
     "El clima y el deshielo"),
    ("menu.level2.name", S_LEVELS,
     "Beach", "Strand", "Plaža", "Hondartza", "Playa"),
    ("menu.level2.about", S_LEVELS,
     "The sea and plastic",
     "Das Meer und Plastik",
     "More i plastika",
     "Itsasoa eta plastikoa",
     "El mar y el plástico"),
    ("menu.level3.name", S_LEVELS,
     "City", "Stadt", "Grad", "Hiria", "Ciudad"),
    ("menu.level3.about", S_LEVELS,
     "Air, traffic and waste",
     "Luft, Verkehr und Müll",
     "Zrak, promet i otpad",
     "Airea, trafikoa eta hondakinak",
     "Aire, tráfico y residuos"),
    ("menu.level4.name", S_LEVELS,
     "Home", "Zuhause", "Dom", "Etxea", "Casa"),
    ("menu.level4.about", S_LEVELS,
     "Energy and water",
     "Energie und Wasser",
     "Energija i voda",
     "Energia eta ura",
     "Energía y agua"),
    # Lock labels. A guest unlocks level 2 with more than 500 points in the
    # arctic, level 3 with more than 600 on the beach, level 4 with more than
    # 800 in the city; a pupil's levels are unlocked by the teacher.
    ("menu.level2.locked", S_LEVELS,
     "Score more than 500 in the Arctic to unlock",
     "Hol mehr als 500 Punkte in der Arktis, um das Level freizuschalten",
     "Osvoji više od 500 bodova na Arktiku da otključaš ovu razinu",
     "Lortu 500 puntu baino gehiago Artikoan desblokeatzeko",
     "Consigue más de 500 puntos en el Ártico para desbloquearlo"),
    ("menu.level3.locked", S_LEVELS,
     "Score more than 600 on the Beach to unlock",
     "Hol mehr als 600 Punkte am Strand, um das Level freizuschalten",
     "Osvoji više od 600 bodova na plaži da otključaš ovu razinu",
     "Lortu 600 puntu baino gehiago hondartzan desblokeatzeko",
     "Consigue más de 600 puntos en la playa para desbloquearlo"),
    ("menu.level4.locked", S_LEVELS,
     "Score more than 800 in the City to unlock",
     "Hol mehr als 800 Punkte in der Stadt, um das Level freizuschalten",
     "Osvoji više od 800 bodova u gradu da otključaš ovu razinu",
     "Lortu 800 puntu baino gehiago hirian desblokeatzeko",
     "Consigue más de 800 puntos en la ciudad para desbloquearlo"),
    ("menu.locked.teacher", S_LEVELS,
     "Your teacher will unlock this level",
     "Deine Lehrkraft schaltet dieses Level frei",
     "Ovu razinu otključava tvoj nastavnik",
     "Zure irakasleak desblokeatuko du maila hau",
     "Tu profe desbloqueará este nivel"),

    # Main menu: settings panel.
    ("menu.settings.title", S_SETTINGS,
     "Settings",
     "Einstellungen",
     "Postavke",
     "Ezarpenak",
     "Ajustes"),
    ("menu.settings.music", S_SETTINGS,
     "Music",
     "Musik",
     "Glazba",
     "Musika",
     "Música"),
    ("menu.settings.sound", S_SETTINGS,
     "Sound effects",
     "Soundeffekte",
     "Zvučni efekti",
     "Soinu-efektuak",
     "Efectos de sonido"),
    ("menu.settings.refresh", S_SETTINGS,
     "Refresh settings",
     "Aktualisieren",
     "Osvježi postavke",
     "Eguneratu",
     "Actualizar ajustes"),
    ("menu.settings.clearsound", S_SETTINGS,
     "Reset sound",
     "Ton zurücksetzen",
     "Resetiraj zvuk",
     "Soinua berrezarri",
     "Restablecer sonido"),
    ("menu.settings.scratch", S_SETTINGS,
     "Start from scratch",
     "Von vorn beginnen",
     "Kreni ispočetka",
     "Hasi hasieratik",
     "Empezar de cero"),
    ("menu.settings.scratch.hint", S_SETTINGS,
     "Shows every tutorial again",
     "Zeigt alle Anleitungen noch einmal",
     "Ponovno prikazuje sve upute",
     "Azalpen guztiak berriro erakusten ditu",
     "Vuelve a mostrar todos los tutoriales"),
    ("menu.settings.logout", S_SETTINGS,
     "Log out",
     "Abmelden",
     "Odjava",
     "Saioa itxi",
     "Cerrar sesión"),

    # Main menu: language panel (its button goes back to the language choice).
    ("menu.language.title", S_LANGPANEL,
     "Language",
     "Sprache",
     "Jezik",
     "Hizkuntza",
     "Idioma"),
    ("menu.language.hint", S_LANGPANEL,
     "Pick a new language for the game.",
     "Wähle eine neue Sprache für das Spiel.",
     "Odaberi novi jezik igre.",
     "Aukeratu jokoaren hizkuntza berria.",
     "Elige un nuevo idioma para el juego."),
    ("menu.language.change", S_LANGPANEL,
     "Change language",
     "Sprache ändern",
     "Promijeni jezik",
     "Aldatu hizkuntza",
     "Cambiar idioma"),

    # Main menu: credits panel.
    ("menu.credits.title", S_CREDITS,
     "Credits",
     "Mitwirkende",
     "Autori",
     "Egileak",
     "Créditos"),
    ("menu.credits.line1", S_CREDITS,
     "A game for everyone who wants to look after our planet.",
     "Ein Spiel für alle, die unseren Planeten schützen wollen.",
     "Igra za sve koji žele čuvati naš planet.",
     "Gure planeta zaindu nahi duten guztientzako jokoa.",
     "Un juego para quienes quieren cuidar nuestro planeta."),
    ("menu.credits.line2", S_CREDITS,
     "Idea, design and programming: our game team",
     "Idee, Design und Programmierung: unser Spieleteam",
     "Ideja, dizajn i programiranje: naš tim",
     "Ideia, diseinua eta programazioa: gure taldea",
     "Idea, diseño y programación: nuestro equipo"),
    ("menu.credits.line3", S_CREDITS,
     "Facts from NASA, NSIDC, WHO, UNEP, FAO, Eurostat and others",
     "Quellen: NASA, NSIDC, WHO, UNEP, FAO, Eurostat und weitere",
     "Izvori: NASA, NSIDC, SZO, UNEP, FAO, Eurostat i drugi",
     "Iturriak: NASA, NSIDC, OME, UNEP, FAO, Eurostat eta beste batzuk",
     "Fuentes: NASA, NSIDC, OMS, PNUMA, FAO, Eurostat y otras"),
    ("menu.credits.line4", S_CREDITS,
     "Thank you for playing!",
     "Danke fürs Spielen!",
     "Hvala što igraš!",
     "Eskerrik asko jokatzeagatik!",
     "¡Gracias por jugar!"),

    # Level scenes: start panel (tap anywhere; arrow keys on a computer).
    ("start.tap", S_START,
     "Tap to start",
     "Tippe zum Starten",
     "Dodirni za početak",
     "Ukitu hasteko",
     "Toca para empezar"),
    ("start.keys", S_START,
     "Press any arrow key or tap to start",
     "Drück eine Pfeiltaste oder tippe zum Starten",
     "Pritisni bilo koju strelicu ili dodirni za početak",
     "Sakatu edozein gezi-tekla edo ukitu hasteko",
     "Pulsa una flecha o toca para empezar"),

    # Level scenes: HUD captions beside the numbers.
    ("hud.score", S_HUD,
     "Score",
     "Punkte",
     "Bodovi",
     "Puntuak",
     "Puntos"),
    ("hud.coins", S_HUD,
     "Coins",
     "Münzen",
     "Novčići",
     "Txanponak",
     "Monedas"),
    ("hud.best", S_HUD,
     "Best",
     "Rekord",
     "Rekord",
     "Errekorra",
     "Récord"),
    ("hud.schoolbest", S_HUD,
     "School best",
     "Schulrekord",
     "Školski rekord",
     "Eskolako errekorra",
     "Récord escolar"),

    # Level scenes: pause menu.
    ("pause.title", S_PAUSE,
     "Paused",
     "Pause",
     "Pauza",
     "Pausa",
     "Pausa"),
    ("pause.resume", S_PAUSE,
     "Resume",
     "Weiter",
     "Nastavi",
     "Jarraitu",
     "Continuar"),
    ("pause.menu", S_PAUSE,
     "Main menu",
     "Hauptmenü",
     "Glavni izbornik",
     "Menu nagusia",
     "Menú principal"),

    # Level scenes: tutorial pages, one title and one text each, in page
    # order; the pictures are Images/tutorial/<page>.svg.
    ("tutorial.title", S_TUT,
     "How to play",
     "So wird gespielt",
     "Kako se igra",
     "Nola jokatu",
     "Cómo se juega"),
    ("tutorial.lanes.title", S_TUT,
     "Change lane",
     "Spur wechseln",
     "Promijeni traku",
     "Aldatu erreia",
     "Cambia de carril"),
    ("tutorial.lanes.text", S_TUT,
     "Swipe left or right, or use the arrow keys, to change lane.",
     "Wisch nach links oder rechts oder nimm die Pfeiltasten, um die Spur zu wechseln.",
     "Povuci prstom lijevo ili desno ili koristi strelice za promjenu trake.",
     "Mugitu hatza ezkerrera edo eskuinera, edo erabili geziak, erreia aldatzeko.",
     "Desliza el dedo a la izquierda o a la derecha, o usa las flechas, para cambiar de carril."),
    ("tutorial.jump.title", S_TUT,
     "Jump",
     "Springen",
     "Skoči",
     "Egin salto",
     "Salta"),
    ("tutorial.jump.text", S_TUT,
     "Swipe up or press the up arrow to jump.",
     "Wisch nach oben oder drück die Pfeiltaste nach oben, um zu springen.",
     "Povuci prstom gore ili pritisni strelicu gore za skok.",
     "Mugitu hatza gora edo sakatu goranzko gezia salto egiteko.",
     "Desliza hacia arriba o pulsa la flecha arriba para saltar."),
    ("tutorial.slide.title", S_TUT,
     "Slide",
     "Rutschen",
     "Kliži",
     "Irristatu",
     "Deslízate"),
    ("tutorial.slide.text", S_TUT,
     "Swipe down or press the down arrow to slide. In the air, this makes you drop fast.",
     "Wisch nach unten oder drück die Pfeiltaste nach unten, um zu rutschen. In der Luft bist du so schnell wieder unten.",
     "Povuci prstom dolje ili pritisni strelicu dolje za klizanje. U zraku te to brzo spusti na tlo.",
     "Mugitu hatza behera edo sakatu beheranzko gezia irristatzeko. Airean, horrela azkar jaitsiko zara.",
     "Desliza hacia abajo o pulsa la flecha abajo para deslizarte. En el aire, así bajas rápido."),
    ("tutorial.coins.title", S_TUT,
     "Coins",
     "Münzen",
     "Novčići",
     "Txanponak",
     "Monedas"),
    ("tutorial.coins.text", S_TUT,
     "Collect as many coins as you can while you run!",
     "Sammle unterwegs so viele Münzen, wie du kannst!",
     "Skupi što više novčića dok trčiš!",
     "Bildu ahalik eta txanpon gehien korrika zoazen bitartean!",
     "¡Recoge todas las monedas que puedas mientras corres!"),
    ("tutorial.hearts.title", S_TUT,
     "Three hearts",
     "Drei Herzen",
     "Tri srca",
     "Hiru bihotz",
     "Tres corazones"),
    ("tutorial.hearts.text", S_TUT,
     "Every crash costs one of your three hearts. But a wrong answer ends the run at once.",
     "Jeder Unfall kostet eins deiner drei Herzen. Eine falsche Antwort beendet den Lauf aber sofort.",
     "Svaki sudar košta jedno od tri srca. Ali pogrešan odgovor odmah završava utrku.",
     "Talka bakoitzak hiru bihotzetako bat kentzen dizu. Baina erantzun okerrak berehala amaitzen du lasterketa.",
     "Cada choque te quita uno de tus tres corazones. Pero una respuesta equivocada termina la carrera al instante."),
    ("tutorial.challenge.title", S_TUT,
     "Learn and keep going",
     "Lernen und weiterlaufen",
     "Uči i trči dalje",
     "Ikasi eta jarraitu",
     "Aprende y sigue"),
    ("tutorial.challenge.text", S_TUT,
     "A crash opens a short lesson and a question. Answer right and you run on; answer wrong and the run is over.",
     "Nach einem Unfall kommen eine kurze Lektion und eine Frage. Richtig geantwortet, läufst du weiter; falsch, und der Lauf ist vorbei.",
     "Nakon sudara čekaju te kratka lekcija i pitanje. Točan odgovor: trčiš dalje. Pogrešan: utrka je gotova.",
     "Talka egitean, ikasgai labur bat eta galdera bat agertuko dira. Ondo erantzunez gero, jarraituko duzu; gaizki erantzunez gero, lasterketa amaituko da.",
     "Si chocas, verás una lección corta y una pregunta. Si aciertas, sigues corriendo; si fallas, la carrera termina."),
    ("tutorial.go", S_TUT,
     "Let's go!",
     "Los geht's!",
     "Idemo!",
     "Goazen!",
     "¡Vamos!"),
    ("tutorial.next", S_TUT,
     "Next",
     "Weiter",
     "Dalje",
     "Hurrengoa",
     "Siguiente"),
    ("tutorial.prev", S_TUT,
     "Back",
     "Zurück",
     "Natrag",
     "Atzera",
     "Anterior"),

    # Level scenes: revival overlay, above the 3-2-1 countdown digits.
    ("revival.getready", S_REV,
     "Get ready!",
     "Mach dich bereit!",
     "Pripremi se!",
     "Prestatu!",
     "¡Prepárate!"),

    # Level scenes: challenge panel (slides, question, result).
    ("challenge.title", S_CHAL,
     "Time to learn!",
     "Zeit zum Lernen!",
     "Vrijeme je za učenje!",
     "Ikasteko garaia!",
     "¡Hora de aprender!"),
    ("challenge.readslides", S_CHAL,
     "Read the slides",
     "Lies die Folien",
     "Pročitaj slajdove",
     "Irakurri diapositibak",
     "Lee las diapositivas"),
    ("challenge.toquestion", S_CHAL,
     "To the question",
     "Zur Frage",
     "Na pitanje",
     "Galderara",
     "Ir a la pregunta"),
    ("challenge.revive", S_CHAL,
     "Revive",
     "Weiterlaufen",
     "Nastavi trčati",
     "Jarraitu korrika",
     "Seguir corriendo"),
    ("challenge.seescore", S_CHAL,
     "See my score",
     "Zu meinen Punkten",
     "Pogledaj bodove",
     "Ikusi puntuak",
     "Ver mi puntuación"),
    ("challenge.right", S_CHAL,
     "Well done, that's right!",
     "Super, das stimmt!",
     "Bravo, točno!",
     "Bikain, zuzena da!",
     "¡Muy bien, es correcto!"),
    ("challenge.wrong", S_CHAL,
     "Not quite this time",
     "Diesmal nicht ganz",
     "Ovaj put ne baš",
     "Oraingoan ez",
     "Esta vez no del todo"),
    ("challenge.loading", S_CHAL,
     "Loading...",
     "Wird geladen ...",
     "Učitavanje...",
     "Kargatzen...",
     "Cargando..."),

    # Level scenes: final-death menu.
    ("gameover.title", S_OVER,
     "Game over",
     "Spiel vorbei",
     "Kraj igre",
     "Jokoa amaitu da",
     "Fin de la partida"),
    ("gameover.score", S_OVER,
     "Score",
     "Punkte",
     "Bodovi",
     "Puntuak",
     "Puntos"),
    ("gameover.coins", S_OVER,
     "Coins",
     "Münzen",
     "Novčići",
     "Txanponak",
     "Monedas"),
    ("gameover.newbest", S_OVER,
     "New best!",
     "Neuer Rekord!",
     "Novi rekord!",
     "Errekor berria!",
     "¡Nuevo récord!"),
    ("gameover.sent", S_OVER,
     "Score sent to your school!",
     "Punkte an deine Schule geschickt!",
     "Bodovi su poslani tvojoj školi!",
     "Puntuak zure eskolara bidali dira!",
     "¡Puntuación enviada a tu colegio!"),
    ("gameover.again", S_OVER,
     "Play again",
     "Noch mal spielen",
     "Igraj ponovno",
     "Berriro jokatu",
     "Jugar otra vez"),
    ("gameover.menu", S_OVER,
     "Menu",
     "Menü",
     "Izbornik",
     "Menua",
     "Menú"),

    # Leaderboard scene.
    ("leaderboard.title", S_BOARD,
     "Leaderboard",
     "Bestenliste",
     "Ljestvica",
     "Sailkapena",
     "Clasificación"),
    ("leaderboard.level1", S_BOARD,
     "Arctic", "Arktis", "Arktik", "Artikoa", "Ártico"),
    ("leaderboard.level2", S_BOARD,
     "Beach", "Strand", "Plaža", "Hondartza", "Playa"),
    ("leaderboard.level3", S_BOARD,
     "City", "Stadt", "Grad", "Hiria", "Ciudad"),
    ("leaderboard.level4", S_BOARD,
     "Home", "Zuhause", "Dom", "Etxea", "Casa"),
    ("leaderboard.loading", S_BOARD,
     "Loading scores...",
     "Punkte werden geladen ...",
     "Učitavanje bodova...",
     "Puntuak kargatzen...",
     "Cargando puntuaciones..."),
    ("leaderboard.noscores", S_BOARD,
     "No scores yet for this level",
     "Noch keine Punkte in diesem Level",
     "Još nema bodova za ovu razinu",
     "Oraindik ez dago punturik maila honetan",
     "Aún no hay puntuaciones en este nivel"),
    ("leaderboard.rank", S_BOARD,
     "Rank",
     "Platz",
     "Mjesto",
     "Postua",
     "Puesto"),
    ("leaderboard.name", S_BOARD,
     "Name",
     "Name",
     "Ime",
     "Izena",
     "Nombre"),
    ("leaderboard.score", S_BOARD,
     "Score",
     "Punkte",
     "Bodovi",
     "Puntuak",
     "Puntos"),
    ("leaderboard.back", S_BOARD,
     "Back",
     "Zurück",
     "Natrag",
     "Atzera",
     "Atrás"),
]


# What kind of widget shows each key. Buttons (and tabs) stay short: at most
# BUTTON_MAX characters in every language, except where a language cannot say
# it shorter; those few are listed in LONG_BUTTONS and reported, not refused.
BUTTON_MAX = 18
BUTTON_KEYS = {
    "langselect.en", "langselect.de", "langselect.hr", "langselect.baq", "langselect.es",
    "login.button", "login.guest",
    "menu.play", "menu.settings", "menu.language", "menu.credits", "menu.leaderboard",
    "menu.logout", "menu.back",
    "menu.settings.refresh", "menu.settings.clearsound", "menu.settings.scratch",
    "menu.settings.logout", "menu.language.change",
    "pause.resume", "pause.menu",
    "tutorial.go", "tutorial.next", "tutorial.prev",
    "challenge.toquestion", "challenge.revive", "challenge.seescore",
    "gameover.again", "gameover.menu",
    "leaderboard.level1", "leaderboard.level2", "leaderboard.level3", "leaderboard.level4",
    "leaderboard.back",
}
LONG_BUTTONS = {("login.guest", "BAQ"), ("login.guest", "ES")}

# Extra hints for the index, for keys whose use is not plain from the text.
NOTES = {
    "game.title": "title as drawn on Images/logo/logo_<lang>.svg; for window titles and about text",
    "langselect.en": "button calling LoadLocalizedText(\"gc_EN\"); same text in every table",
    "langselect.de": "button calling LoadLocalizedText(\"gc_DE\"); same text in every table",
    "langselect.hr": "button calling LoadLocalizedText(\"gc_HR\"); same text in every table",
    "langselect.baq": "button calling LoadLocalizedText(\"gc_BAQ\"); same text in every table",
    "langselect.es": "button calling LoadLocalizedText(\"gc_ES\"); same text in every table",
    "langselect.loading": "shown by loadingPrep while a stored language reloads",
    "login.username": "placeholder of the user-name field",
    "login.password": "placeholder of the password field",
    "login.hint": "initial text of LoginMessage (the code overwrites it with English errors)",
    "menu.back": "back button of every menu panel",
    "menu.language": "opens the language panel",
    "menu.level2.locked": "level2unlocktext for a guest",
    "menu.level3.locked": "level3unlocktext for a guest",
    "menu.level4.locked": "level4unlocktext for a guest",
    "menu.locked.teacher": "any level's lock label for a pupil (teacher's lock)",
    "menu.settings.refresh": "RefreshSettings (downloads the teacher's settings again)",
    "menu.settings.clearsound": "ClearSoundSettings",
    "menu.settings.scratch": "StartFromScratch",
    "menu.settings.scratch.hint": "small line under the start-from-scratch button",
    "menu.language.change": "OnLanguageButton",
    "start.tap": "start panel on a touch screen",
    "start.keys": "start panel on a computer",
    "hud.best": "caption of highScoreText (device best)",
    "hud.schoolbest": "caption of globalHighScoreText",
    "tutorial.lanes.title": "page 1, picture Images/tutorial/lanes.svg",
    "tutorial.jump.title": "page 2, picture Images/tutorial/jump.svg",
    "tutorial.slide.title": "page 3, picture Images/tutorial/slide.svg",
    "tutorial.coins.title": "page 4, picture Images/tutorial/coins.svg",
    "tutorial.hearts.title": "page 5, picture Images/tutorial/hearts.svg",
    "tutorial.challenge.title": "page 6, picture Images/tutorial/challenge.svg",
    "tutorial.go": "last page: closes the tutorial (HideTutorial / ReadyToPlay)",
    "revival.getready": "above countdownText",
    "challenge.readslides": "heading over the slides",
    "challenge.toquestion": "question button revealed on the last slide",
    "challenge.revive": "_reviveButton (right answer)",
    "challenge.seescore": "_calcScoreButton (wrong answer)",
    "challenge.right": "heading of the result view after a right answer",
    "challenge.wrong": "heading of the result view after a wrong answer",
    "challenge.loading": "beside loadingImage until the slides show",
    "gameover.newbest": "shown when the run beat the device best",
    "gameover.sent": "postScoreText, shown when the portal took the score",
    "gameover.again": "fresh level button of this level",
    "login.noportal": "LoginMessage when no portal address is set (the login fields are off)",
    "leaderboard.loading": "initial text of connectionText",
    "leaderboard.noscores": "noScoreText",
}


def table_json(lang_index):
    items = [{"key": row[0], "value": row[2 + lang_index]} for row in ROWS]
    return json.dumps({"items": items}, ensure_ascii=False, indent=2) + "\n"


def keys_md():
    lines = [
        "# Interface text keys",
        "",
        "Every key of the five tables `gc_EN.json`, `gc_DE.json`, `gc_HR.json`, `gc_BAQ.json`",
        "and `gc_ES.json`, in table order. The tables are written by",
        "`tools/localisation/make_tables.py` (edit the wording there, not here) and checked by",
        "`tools/localisation/check_tables.py`.",
        "",
        "Keys are ASCII lower case, dot-separated; the first segment names the screen or in-run",
        "panel. Level numbers follow the level scenes: 1 arctic, 2 beach, 3 city, 4 home.",
        "",
        "Not in the tables: the portal client's fixed English status texts (greetings, login and",
        "connection errors, \"Play now!\", \"-\", \"Done\"); the code writes those itself.",
        "",
        "Kind: button (keep it short: about %d characters at most) or label." % BUTTON_MAX,
        "",
        "| Key | Shown on | Kind | English | Notes |",
        "|---|---|---|---|---|",
    ]
    for row in ROWS:
        text = row[2].replace("|", "\\|")
        kind = "button" if row[0] in BUTTON_KEYS else "label"
        lines.append("| `%s` | %s | %s | %s | %s |" % (row[0], row[1], kind, text, NOTES.get(row[0], "")))
    lines.append("")
    return "\n".join(lines)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "Localisation"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    args = parser.parse_args(argv)

    keys = [row[0] for row in ROWS]
    if len(set(keys)) != len(keys):
        seen = set()
        for key in keys:
            if key in seen:
                sys.exit("make_tables.py: key %r appears twice in ROWS" % key)
            seen.add(key)
    for row in ROWS:
        if len(row) != 2 + len(LANGS):
            sys.exit("make_tables.py: row %r has %d fields" % (row[0], len(row)))

    unknown = (BUTTON_KEYS | set(NOTES)) - set(keys)
    if unknown:
        sys.exit("make_tables.py: BUTTON_KEYS/NOTES name unknown keys: %s" % ", ".join(sorted(unknown)))
    for row in ROWS:
        if row[0] not in BUTTON_KEYS:
            continue
        for i, lang in enumerate(LANGS):
            text = row[2 + i]
            if len(text) > BUTTON_MAX:
                if (row[0], lang) not in LONG_BUTTONS:
                    sys.exit("make_tables.py: button %s in %s has %d characters: %r"
                             % (row[0], lang, len(text), text))
                print("note: button %s in %s is %d characters: %r" % (row[0], lang, len(text), text))

    os.makedirs(args.out, exist_ok=True)
    for i, lang in enumerate(LANGS):
        path = os.path.join(args.out, "gc_%s.json" % lang)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(table_json(i))
    with open(os.path.join(args.out, "KEYS.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write(keys_md())
    print("wrote %d keys x %d tables and KEYS.md to %s" % (len(ROWS), len(LANGS), args.out))


if __name__ == "__main__":
    main(sys.argv[1:])
