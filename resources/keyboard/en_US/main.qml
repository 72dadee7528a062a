import "qrc:/kilapo/keyboard"

LetterKeys {}
