#NAME "Mali slovensko-angleški slovar"
#INDEX_LANGUAGE "Slovenian"
#CONTENTS_LANGUAGE "English"

miza
	[m1][b]miza[/b] [p]ž[/p][/m]
	[m2][trn]1. table[/trn][/m]
	[m2][trn]2. [i]desk[/i][/trn] [com](pisalna)[/com][/m]
	[m3][*][ex][lang id=1033]za mizo[/lang] — at the table[/ex][/*][/m]
	[m1]Glej tudi [ref]stol[/ref] in <<pisalna miza>>.[/m]
	[s]miza.wav[/s]
	@ pisalna miza
	[m1][trn]writing desk[/trn][/m]
	@
stol
stolček
	[m1][c]samostalnik[/c], [c red]moški spol[/c][/m]
	[m2][trn]chair[/trn]; [u]stool[/u][/m]
	[m2]H[sub]2[/sub]O in m[sup]2[/sup][/m]
	[m2][!trs]ne za iskanje[/!trs] [url]https://example.org/stol[/url][/m]
{{komentar, ki se ne pokaže}}
{se }smejati
	[m1][trn]to laugh[/trn] {{skrit komentar}}[/m]
	[m1]Znaki: \[oklepaj\], \{zavit\}, \~tilda in ~ sam.[/m]
	[m1][p]pog.[/p] smejati se na ves glas[/m]

C\+\+
	[m1]programski jezik[/m]
