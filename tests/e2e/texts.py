"""The program's texts as the console shows them, and the two files' formats.

Texts are written here with their letters (é, è, à ...); the harness encodes
them in code page 850, the bytes the program writes to a pipe.
"""

from dataclasses import dataclass, replace
from typing import Iterable, List, Sequence

SAVE = "morvath_sauvegarde.mrv"
PARAMS = "morvath_parametres.txt"

SEP = "-" * 58 + "\n"
START = "Version Windows\n"
FAREWELL = "\nAu revoir : Fin de morvath\n"

PARAMS_CREATED = ("Fichier de paramètre absent. Création du fichier " + PARAMS
                  + " dans le répertoire courant \n")
SAVE_CREATED = ("Fichier de sauvegarde absent. Création du fichier " + SAVE
                + " dans le répertoire courant \n")
NEW_GAME = "Nouvelle partie " + SAVE + " dans le répertoire courant \n"
SAVED = "Partie sauvegardée dans " + SAVE + " \n"
LOADED = SEP + "Partie chargée depuis " + SAVE + " \n"
FIRST_START = PARAMS_CREATED + SAVE_CREATED + SAVED

# Failures of the files.
SAVE_FAILED = "Impossible de sauvegarder la partie dans " + SAVE + " \n"
PARAMS_FAILED = "Impossible de créer " + PARAMS + " \n"
SAVE_UNREADABLE = "Impossible de lire " + SAVE + " \n"
PARAMS_UNREADABLE = "Impossible de lire " + PARAMS + " \n"

AUTO = "La machine joue contre elle-même (indisponible)\n"

HELP = ("\n Petit programme d'échec\n"
        " ./morvath B ou Blancs, vous jouez les blancs\n"
        " ./morvath N ou Noirs , vous jouez les noirs\n"
        " ./morvath A ou Auto mode d'optimisation des paramètres\n"
        " ./morvath -h (ou --help) : cette aide\n"
        " ./morvath -v (ou --version) : nom de version\n"
        " ./morvath N/B [0-4] affichage de plus en plus verbeux\n"
        " ./morvath N/B p[0-6] profondeur d'analyse en coups (demi-tour)\n"
        " ./morvath N/B c crée une nouvelle partie\n"
        + SEP +
        " En cours de jeu: mouvement [A-H][1-8] ou commande (R S L + -)\n"
        + SEP +
        " Pour jouer un coup: pièce en A1 à bouger en A4 par exemple:\n"
        " taper A1 [enter] puis A4 [enter]\n"
        " R pour annuler le tour précédent\n"
        " S pour sauvegarder la partie\n"
        " L pour restaurer la partie\n"
        " +/- pour augmenter/diminuer la profondeur d'analyse\n"
        + SEP)

VERSION = ("\n"
           "Contact email: morvath@example.org\n"
           "Site web: https://example.org/morvath\n"
           "1.0     juillet  2023 première version fonctionnelle\n"
           "1.1     août     2023 analyse sur un à 6 coups de profondeur\n"
           "1.2     novembre 2023 pondérations modifiées correction de bogues\n"
           "1.3     décembre 2023 pièce touchée illégal rejouée\n"
           "1.4     décembre 2023 pat ou mat distingués à l'évaluation\n"
           "1.5     janvier  2024 Erreur prise en passant et bogue pat corrigées\n"
           "1.5.1   février  2024 bogue roi invisible corrigée\n"
           "1.5.2   avril    2024 nul par répétition pris en compte\n"
           "1.5.3   mai      2024 Déplacement fou tour reine amélioré\n"
           "1.5.4   juillet  2024 pas de répétition sauf si le pat est préférable\n"
           "1.5.5   juillet  2024 Déplacement pion amélioré\n"
           "1.5.6   juillet  2024 caselibre() amélioré\n"
           "1.5.7   août     2024 Profondeur d'analyse réglée par le temps de réflexion\n"
           "1.5.8   Novembre 2024 Retouche  évalutation d'un noeud\n")

# The human's side of a half-move.
PROMPT = "Taper R pour revenir au tour précédent, sinon c'est à vous : "
RETRY = "Coup impossible. Un regret :O/N ? \n"
IMPOSSIBLE = "Mouvement impossible\n"
INVALID = "mouvement invalide "
UNSET = "@0"  # the text of a square that was never set
TAKE_BACK = "\n Un pas en arrière ! \n"


def echoed(ch: str) -> str:
    """A refused character goes to the console as text, so a byte that is no
    ASCII letter (0, or above 127) shows as nothing."""
    return ch if 1 <= ord(ch) <= 127 else ""


def refused_column(ch: str) -> str:
    return echoed(ch) + " N'est pas dans [A-H]\n"


def refused_row(ch: str) -> str:
    return echoed(ch) + " N'est pas dans [1-8]\n"


def deeper(depth: int) -> str:
    return f"Augmente la profondeur d'analyse à {depth} \n"


def shallower(depth: int) -> str:
    return f"Diminue la profondeur d'analyse à {depth} \n"


# Once standard input has ended every character read is the character 0.
EOF_CHAR = "\0"


def eof_at_origin(depart: str = UNSET) -> str:
    """The prompt, then input ending where the origin is read: both squares
    refused, the retry question answered by the end of input. `depart` is the
    origin kept from an earlier attempt."""
    return (PROMPT + refused_column(EOF_CHAR) + refused_row(EOF_CHAR)
            + depart + "-->" + RETRY)


def move_line(name: str, move: str) -> str:
    """What the half-move shows before it plays a move, as `pion E2 E4`."""
    return f"{name} {move}\n"


def time_line(depth: int, human: bool, total: str = "0:0:0", this: str = "0:0:0") -> str:
    who = " Homme total=" if human else "Machine total="
    return f"profondeur d'analyse: {depth} Temps (h:mn:s ){who}{total} coup={this}\n"


def colour_name(white: bool) -> str:
    return "Blancs" if white else "noirs"


def checkmate(winner_white: bool) -> str:
    return f"Echec et mat: les {colour_name(winner_white)} gagnent\n"


def illegal(winner_white: bool) -> str:
    return f"Coup illicite les {colour_name(winner_white)} gagnent\n"


def gives_up(mover_white: bool) -> str:
    return (f"Mat inévitable, abandon des {colour_name(mover_white)} les "
            f"{colour_name(not mover_white)} gagnent\n")


DRAW = "Partie nulle \n"
REPETITION = "Nul par répétition\n"
MOVE_LIMIT = "Longueur maximale de partie atteinte\n"
TWO_SQUARES = "pion avance de deux cases \n"


# --- Pieces, the board listing and the saved game -------------------------

PION, CAVALIER, FOU, TOUR, REINE, ROI = range(6)
NAMES = {PION: "pion", CAVALIER: "cavalier", FOU: "fou", TOUR: "tour",
         REINE: "reine", ROI: "roi"}


@dataclass(frozen=True)
class P:
    """A piece as the saved game holds it."""
    type: int
    white: bool
    col: int
    row: int
    captured: bool = False
    last: int = 0  # derniertour


def sq(name: str):
    """'e2' -> (5, 2)."""
    return ord(name[0].upper()) - 64, int(name[1])


def piece(type_: int, white: bool, square: str, **kw) -> P:
    col, row = sq(square)
    return P(type_, white, col, row, **kw)


def start_side(white: bool) -> List[P]:
    pawn_row, back_row = (2, 1) if white else (7, 8)
    side = [P(PION, white, c, pawn_row) for c in range(1, 9)]
    for type_, col in ((TOUR, 1), (TOUR, 8), (CAVALIER, 2), (CAVALIER, 7),
                       (FOU, 3), (FOU, 6), (REINE, 4), (ROI, 5)):
        side.append(P(type_, white, col, back_row))
    return side


START_PIECES = start_side(True) + start_side(False)


@dataclass(frozen=True)
class State:
    verbosite: int = 1
    profondeur: int = 3
    humain: int = 1
    trait: int = 1
    roqueblancs: int = -10
    roquenoirs: int = -10
    tour: int = 0


def lines(values: Iterable[int]) -> str:
    return "".join(f"{v}\n" for v in values)


def savegame(pieces: Sequence[P] = START_PIECES, state: State = State()) -> str:
    """The saved-game file as the program writes it."""
    values = [len(pieces)]
    for p in pieces:
        values += [p.type, int(p.white), int(p.captured), p.last, p.col, p.row]
    values += [state.verbosite, state.profondeur, state.humain, state.trait,
               state.roqueblancs, state.roquenoirs, state.tour]
    return lines(values)


NEW_SAVEGAME = savegame()
DEFAULT_PARAMS = lines([10, 3, 1, 2, 10, 30])


def listing(pieces: Sequence[P], white: bool) -> str:
    out = ""
    for p in pieces:
        if p.white == white and not p.captured:
            out += f"({chr(p.col + 64)}{p.row}){NAMES.get(p.type, '')} "
    return out + "\n"


def board(pieces: Sequence[P] = START_PIECES) -> str:
    return (SEP + "Blancs\n" + listing(pieces, True)
            + "Noirs \n" + listing(pieces, False))


def options(verbosite: int = 1, profondeur: int = 3, human_white: bool = True) -> str:
    first = (f"Affichage verbeux on {verbosite}/4\n" if verbosite != 0
             else "Affichage mini on \n")
    return (first + f"Profondeur d'analyse {profondeur}\n"
            + f"Humain Joue les {colour_name(human_white)}\n")


def game_start(pieces: Sequence[P] = START_PIECES, **opts) -> str:
    """What jouepartie shows before the first half-move."""
    return options(**opts) + board(pieces)


def move(pieces: Sequence[P], origin: str, dest: str) -> List[P]:
    """The position after a plain move or capture (no castling, no promotion,
    no en passant); the stamp of the last move plays no part in what is shown
    or compared here, except where a case sets it itself."""
    o, d = sq(origin), sq(dest)
    out = []
    for p in pieces:
        if not p.captured and (p.col, p.row) == d:
            p = replace(p, captured=True)
        if not p.captured and (p.col, p.row) == o:
            p = replace(p, col=d[0], row=d[1])
        out.append(p)
    return out


def with_files(save: str = NEW_SAVEGAME, params: str = DEFAULT_PARAMS) -> dict:
    return {SAVE: save, PARAMS: params}


class Play:
    """Builds the console text of a game whose every move is known, half-move
    by half-move, as the game loop prints it at verbosity 1 and above:
    "Tour N " before each white half-move, the move line, and the board after
    every half-move that does not end the game."""

    def __init__(self, pieces: Sequence[P], white_to_move: bool, tour: int,
                 verbosite: int = 1):
        self.pieces = list(pieces)
        self.white = white_to_move
        self.tour = tour  # the move number as loaded
        self.verbosite = verbosite
        self.text = ""

    def _begin(self) -> None:
        if self.white:
            self.tour += 1
            self.text += f"Tour {self.tour} "

    def _end(self, last: bool) -> None:
        if not last:
            self.white = not self.white
            if self.verbosite != 0:
                self.text += board(self.pieces)

    def _apply(self, origin: str, dest: str, name: str, message: str) -> None:
        self.text += move_line(name, f"{origin.upper()} {dest.upper()}") + message
        self.pieces = move(self.pieces, origin, dest)

    def human(self, origin: str, dest: str, name: str, message: str = "",
              last: bool = False, before: str = "") -> "Play":
        """`before` is what the human typed first at the prompt (commands),
        already rendered, ending where the last prompt is shown again."""
        self._begin()
        self.text += before + PROMPT + origin.upper() + "-->"
        self._apply(origin, dest, name, message)
        self._end(last)
        return self

    def machine(self, origin: str, dest: str, name: str, message: str = "",
                last: bool = False) -> "Play":
        self._begin()
        if self.white:
            self.text += "machine joue les blancs "
        self._apply(origin, dest, name, message)
        self._end(last)
        return self

    def raw(self, text: str) -> "Play":
        self.text += text
        return self
