"""The catalogue of the pieces (pieces/catalogue.tsv), for the tests written in Python."""

import csv
import os

CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pieces", "catalogue.tsv")


def pieces():
    """Every piece as a dictionary of its columns, in the gallery's order."""
    with open(CATALOGUE, newline="", encoding="utf-8") as table:
        return list(csv.DictReader(table, delimiter="\t", quoting=csv.QUOTE_NONE))
