package LONELY is
end LONELY;
